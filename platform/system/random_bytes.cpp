/*
 * Draws from getrandom in a loop, since one call may return less than was asked.
 */
#include "platform/system/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::system {

void FillWithRandomBytes(std::span<std::byte> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A signal's interruption is no failure: `filled` stays put and the loop asks again.
        if (got < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("the system gave no random bytes: ") +
                                     std::strerror(errno));
        }
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
}

}  // namespace platform::system

/*
 * Shortens the system's host name, or answers "localhost" when it cannot be read.
 */
#include "platform/system/computer_name.h"

#include <unistd.h>

#include <climits>

namespace platform::system {

std::string ComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The last zeroed byte is never offered for writing, so the string always ends.
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    std::string host(name);
    return host.substr(0, host.find('.'));
}

}  // namespace platform::system

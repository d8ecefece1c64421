/*
 * Collects converted texts with their destinations, then copies them out in one pass that
 * allocates nothing. Queue everything before calling Write.
 */
#include "library/receive_buffers.h"

#include <cstring>

#include "library/conversions.h"

namespace halvern {

void ReceiveBuffers::Queue(const char* source, char* destination) {
    if (source == nullptr || destination == nullptr) return;
    pending_.emplace_back(ToNarrow(source), destination);
}

void ReceiveBuffers::Write() const noexcept {
    for (const auto& [text, destination] : pending_) {
        std::memcpy(destination, text.c_str(), text.size() + 1);
    }
}

}  // namespace halvern

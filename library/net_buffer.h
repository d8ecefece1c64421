#pragma once

// Buffers that cross to and from the platform.

#include <cstdint>

#include "platform/netapi/netapi.h"

namespace halvern {

// Receives one result buffer from a platform call and releases it with NetApiBufferFree,
// whatever the call's status, when the object goes.
class NetBuffer {
  public:
    NetBuffer() = default;
    ~NetBuffer() {
        if (buffer_ != nullptr) netapi::NetApiBufferFree(buffer_);
    }
    NetBuffer(const NetBuffer&) = delete;
    NetBuffer& operator=(const NetBuffer&) = delete;

    // The slot a platform call writes its buffer into; pass it to one call only.
    uint8_t** receive() { return &buffer_; }

    const uint8_t* get() const { return buffer_; }

    template <typename Entry>
    const Entry* as() const {
        return reinterpret_cast<const Entry*>(buffer_);
    }

  private:
    uint8_t* buffer_ = nullptr;
};

// A structure handed to the platform as its untyped buffer argument.
template <typename Structure>
const uint8_t* AsBuffer(const Structure& structure) {
    return reinterpret_cast<const uint8_t*>(&structure);
}

}  // namespace halvern

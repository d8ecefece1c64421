#pragma once

// Writing results into the caller's receive buffers. Every conversion is made before the
// first byte is written, so a call that fails part way leaves every buffer as it was.

#include <string>
#include <utility>
#include <vector>

namespace halvern {

class ReceiveBuffers {
  public:
    // Converts platform text for the caller's 256-byte `destination`. A null source (the
    // platform returned nothing) or a null destination (the caller asked for nothing) writes
    // nothing.
    void Queue(const char* source, char* destination);

    // Writes every queued text, NUL-terminated.
    void Write() const noexcept;

  private:
    std::vector<std::pair<std::string, char*>> pending_;
};

}  // namespace halvern

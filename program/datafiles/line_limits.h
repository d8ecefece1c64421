#pragma once

#include <cstddef>
#include <cstdint>

namespace orvenda {

// A field counter is 16 bits wide, so a line holds at most this many fields.
inline constexpr int32_t kMaxFieldsPerLine = 32767;

// No line can be valid beyond this many bytes: the most fields a line holds, each of 256
// characters (the 255 the account library takes, and a separator) of up to four bytes, the
// longest character of UTF-8. A longer line is refused without being held whole.
inline constexpr std::size_t kMaxLineBytes = std::size_t{kMaxFieldsPerLine} * 256 * 4;

}  // namespace orvenda

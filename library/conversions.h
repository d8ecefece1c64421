#pragma once

// The library's text conversions. The caller's narrow text is in the process's code page;
// the platform's "wide" text is UTF-8. Both directions are bounded as the home platform's
// 256-unit buffers are, and cut longer text at a character boundary without reporting it.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/text_conversion.h"

namespace halvern {

// The caller's receive buffers hold this many bytes, terminator included.
inline constexpr std::size_t kNarrowBufferBytes = platform::system::kTextBufferUnits;
inline constexpr std::size_t kMaxNarrowBytes = kNarrowBufferBytes - 1;

// A text argument as UTF-8 for the platform, at most 255 characters. No text argument may be
// null: a null pointer throws NullArgument.
std::string ToWide(const char* narrow);

// Platform text cut, if need be, to the 255 characters that a wide buffer holds.
std::string FitWide(std::string_view wide);

// Platform text as narrow text of at most `maxBytes` bytes.
std::string ToNarrow(std::string_view wide, std::size_t maxBytes = kMaxNarrowBytes);

// Platform text that may be null, which reads as empty.
inline std::string_view TextOf(const char* wide) { return wide == nullptr ? "" : wide; }

}  // namespace halvern

#pragma once

// The library's text conversions. The caller's narrow text is in the process's code page;
// the platform's "wide" text is UTF-8. Text for the platform holds at most 255 characters, as
// the home platform's 256-unit buffers do; longer text is refused, never cut, since a cut
// name is the name of another account. Text back to the caller is bounded by its buffer.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/text_conversion.h"

namespace halvern {

// The caller's receive buffers hold this many bytes, terminator included.
inline constexpr std::size_t kNarrowBufferBytes = platform::system::kTextBufferUnits;
inline constexpr std::size_t kMaxNarrowBytes = kNarrowBufferBytes - 1;
// Characters of text for the platform, counted after conversion.
inline constexpr std::size_t kMaxWideCharacters = platform::system::kMaxTextUnits;

// A text argument as UTF-8 for the platform. No text argument may be null: a null pointer
// throws NullArgument; text of more than 255 characters throws TextTooLong.
std::string ToWide(const char* narrow);

// Platform text made by the library itself (a path joined from parts), checked as ToWide
// checks an argument: more than 255 characters throws TextTooLong.
std::string CheckedWide(std::string_view wide);

// Platform text as narrow text of at most `maxBytes` bytes.
std::string ToNarrow(std::string_view wide, std::size_t maxBytes = kMaxNarrowBytes);

// Platform text that may be null, which reads as empty.
inline std::string_view TextOf(const char* wide) { return wide == nullptr ? "" : wide; }

}  // namespace halvern

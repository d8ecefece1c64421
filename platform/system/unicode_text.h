#pragma once

// UTF-8 text character by character, and case mapping for all of Unicode.

#include <string>
#include <string_view>

namespace platform::system {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedUtf8 {
    std::u32string characters;  // each invalid byte becomes U+FFFD
    bool valid = true;          // false when any byte sequence was not UTF-8
};

DecodedUtf8 DecodeUtf8(std::string_view text);
// The length of the UTF-8 sequence that `text` starts with, with its character in `decoded`
// when that is given; 0 when text is empty or starts with a byte sequence that is not UTF-8.
std::size_t Utf8SequenceLength(std::string_view text, char32_t* decoded = nullptr);
void AppendUtf8(std::string& out, char32_t character);

// Case mapping from the C.UTF-8 locale's tables, whatever the process locale, so that every
// script changes case, as on the home platform.
char32_t ToUpperCase(char32_t character);
char32_t ToLowerCase(char32_t character);

// The text in upper case, character by character: the form in which account names are
// compared, without regard to case.
std::string UpperCased(std::string_view text);

}  // namespace platform::system

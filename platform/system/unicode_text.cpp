/*
 * Decodes UTF-8 strictly into code points, maps their case and encodes them again.
 * Utf8SequenceLength judges one sequence; DecodeUtf8 walks the text with it and puts U+FFFD where
 * it answers 0. UpperCased sends the decoded characters through ToUpperCase and AppendUtf8. The
 * case functions share one locale, opened on first use, and throw when it cannot be opened.
 */
#include "platform/system/unicode_text.h"

#include <locale.h>
#include <wctype.h>

#include <stdexcept>

namespace platform::system {
namespace {

// Length of the UTF-8 sequence a lead byte starts, or 0 when it cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong forms of
    // ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Freed with the module that made it: libhalvern.so is unloaded before the process ends.
class OwnedLocale {
  public:
    explicit OwnedLocale(locale_t locale) : locale_(locale) {}
    ~OwnedLocale() {
        if (locale_ != locale_t{}) freelocale(locale_);
    }
    OwnedLocale(const OwnedLocale&) = delete;
    OwnedLocale& operator=(const OwnedLocale&) = delete;

    locale_t get() const { return locale_; }

  private:
    locale_t locale_;
};

locale_t UnicodeLocale() {
    // Opened once; a failed open is kept too, so later calls throw as well without trying again.
    static const OwnedLocale owned(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}));
    const locale_t locale = owned.get();
    if (locale == locale_t{}) {
        throw std::runtime_error(
            "the C.UTF-8 locale is missing, so text cannot change case; install the libc-bin "
            "package");
    }
    return locale;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, char32_t* decoded) {
    // Both tables are indexed by sequence length. E2 82 AC has length 3: 0xE2 & 0x0F is 2, then
    // 0x82, then 0x20AC.
    static constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (text.empty()) return 0;
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[0]));
    if (length == 0 || length > text.size()) return 0;
    char32_t code = static_cast<unsigned char>(text[0]) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates (ED A0 80 gives 0xD800)
    // and values past Unicode's end.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    if (decoded != nullptr) *decoded = code;
    return length;
}

DecodedUtf8 DecodeUtf8(std::string_view text) {
    DecodedUtf8 decoded;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t code = 0;
        if (const std::size_t length = Utf8SequenceLength(text.substr(i), &code)) {
            decoded.characters += code;
            i += length;
        } else {
            decoded.characters += kReplacementCharacter;
            decoded.valid = false;
            // Skips one byte only, so that a valid character after a broken start survives: E2 41
            // gives U+FFFD and then A.
            ++i;
        }
    }
    return decoded;
}

// Makes none of the decoder's checks, so the caller must pass a valid code point. U+00E9 becomes
// C3 A9.
void AppendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

char32_t ToUpperCase(char32_t character) {
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(character), UnicodeLocale()));
}

char32_t ToLowerCase(char32_t character) {
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(character), UnicodeLocale()));
}

std::string UpperCased(std::string_view text) {
    std::string upper;
    // Only a first guess: an invalid byte grows to the three bytes of U+FFFD.
    upper.reserve(text.size());
    for (const char32_t c : DecodeUtf8(text).characters) AppendUtf8(upper, ToUpperCase(c));
    return upper;
}

}  // namespace platform::system

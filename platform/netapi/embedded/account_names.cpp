#include "platform/netapi/embedded/account_names.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <stdexcept>

namespace netapi::embedded {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr size_t kMaxUserNameLength = 20;
constexpr size_t kMaxGroupNameLength = 256;
constexpr size_t kMaxShareNameLength = 80;

struct DecodedText {
    std::u32string characters;  // an invalid byte becomes U+FFFD
    bool valid = true;          // false when any byte sequence was not UTF-8
};

// Length of the UTF-8 sequence a lead byte starts, or 0 when it cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

DecodedText Decode(std::string_view text) {
    static constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    DecodedText decoded;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = SequenceLength(lead);
        char32_t code = lead & kLeadMask[length];
        bool ok = length != 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        ok =
            ok && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (ok) {
            decoded.characters += code;
            i += length;
        } else {
            decoded.characters += kReplacementCharacter;
            decoded.valid = false;
            ++i;
        }
    }
    return decoded;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Case mapping for all of Unicode comes from the C.UTF-8 locale, whatever the process locale.
locale_t UnicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (locale == locale_t{}) {
        throw std::runtime_error(
            "the C.UTF-8 locale is missing, so account names cannot be compared; install the "
            "libc-bin package");
    }
    return locale;
}

bool IsForbidden(char32_t c) {
    static constexpr std::u32string_view kForbidden = U"\"/\\[]:;|=,+*?<>";
    return c < 0x20 || c == 0x7F || kForbidden.find(c) != std::u32string_view::npos;
}

bool OnlyDotsAndSpaces(const std::u32string& name) {
    return std::all_of(name.begin(), name.end(), [](char32_t c) { return c == U'.' || c == U' '; });
}

// The checks every kind of name shares; `refused` is the status of the kind.
NET_API_STATUS CheckName(std::string_view name, size_t maxLength, NET_API_STATUS refused) {
    const DecodedText decoded = Decode(name);
    const bool mangled =
        !decoded.valid || decoded.characters.find(kReplacementCharacter) != std::u32string::npos;
    if (mangled) return ERROR_INVALID_ACCOUNT_NAME;
    const std::u32string& characters = decoded.characters;
    if (characters.empty() || characters.size() > maxLength || OnlyDotsAndSpaces(characters) ||
        std::any_of(characters.begin(), characters.end(), IsForbidden)) {
        return refused;
    }
    return NERR_Success;
}

}  // namespace

std::string FoldedName(std::string_view name) {
    const locale_t locale = UnicodeLocale();
    std::string folded;
    folded.reserve(name.size());
    for (const char32_t c : Decode(name).characters) {
        AppendUtf8(folded, static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale)));
    }
    return folded;
}

NET_API_STATUS CheckUserName(std::string_view name) {
    return CheckName(name, kMaxUserNameLength, NERR_BadUsername);
}

NET_API_STATUS CheckGroupName(std::string_view name) {
    return CheckName(name, kMaxGroupNameLength, ERROR_INVALID_ACCOUNT_NAME);
}

NET_API_STATUS CheckShareName(std::string_view name) {
    const NET_API_STATUS status = CheckName(name, kMaxShareNameLength, ERROR_INVALID_NAME);
    return status == NERR_Success ? status : ERROR_INVALID_NAME;
}

size_t CharacterCount(std::string_view text) { return Decode(text).characters.size(); }

}  // namespace netapi::embedded

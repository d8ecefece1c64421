/*
 * Decides which account, group and share names are acceptable and gives the key they are compared
 * by. The three checks pass their length limit and refusal status to CheckName, which decodes the
 * UTF-8 first so that limits count characters, not bytes.
 */
#include "platform/netapi/embedded/account_names.h"

#include <algorithm>

#include "platform/system/unicode_text.h"

namespace netapi::embedded {
namespace {

using platform::system::DecodedUtf8;
using platform::system::DecodeUtf8;
using platform::system::kReplacementCharacter;

constexpr size_t kMaxUserNameLength = 20;
constexpr size_t kMaxGroupNameLength = 256;
constexpr size_t kMaxShareNameLength = 80;

bool IsForbidden(char32_t c) {
    static constexpr std::u32string_view kForbidden = U"\"/\\[]:;|=,+*?<>";
    // Control characters are refused, such as tab (0x09), but a space (0x20) is allowed within a
    // name.
    return c < 0x20 || c == 0x7F || kForbidden.find(c) != std::u32string_view::npos;
}

bool OnlyDotsAndSpaces(const std::u32string& name) {
    return std::all_of(name.begin(), name.end(), [](char32_t c) { return c == U'.' || c == U' '; });
}

// The checks every kind of name shares; `refused` is the status of the kind.
NET_API_STATUS CheckName(std::string_view name, size_t maxLength, NET_API_STATUS refused) {
    const DecodedUtf8 decoded = DecodeUtf8(name);
    const bool mangled =
        !decoded.valid || decoded.characters.find(kReplacementCharacter) != std::u32string::npos;
    // Tested before the other rules, so mangled text gets this status even when it is also too
    // long, whatever `refused` is.
    if (mangled) return ERROR_INVALID_ACCOUNT_NAME;
    const std::u32string& characters = decoded.characters;
    // Twenty "é" take 40 bytes yet pass as a user name; a twenty-first character is refused.
    if (characters.empty() || characters.size() > maxLength || OnlyDotsAndSpaces(characters) ||
        std::any_of(characters.begin(), characters.end(), IsForbidden)) {
        return refused;
    }
    return NERR_Success;
}

}  // namespace

std::string FoldedName(std::string_view name) { return platform::system::UpperCased(name); }

NET_API_STATUS CheckUserName(std::string_view name) {
    return CheckName(name, kMaxUserNameLength, NERR_BadUsername);
}

NET_API_STATUS CheckGroupName(std::string_view name) {
    return CheckName(name, kMaxGroupNameLength, ERROR_INVALID_ACCOUNT_NAME);
}

NET_API_STATUS CheckShareName(std::string_view name) {
    const NET_API_STATUS status = CheckName(name, kMaxShareNameLength, ERROR_INVALID_NAME);
    // CheckName can also answer ERROR_INVALID_ACCOUNT_NAME for mangled text, so each failure is
    // mapped to the one share status.
    return status == NERR_Success ? status : ERROR_INVALID_NAME;
}

size_t CharacterCount(std::string_view text) { return DecodeUtf8(text).characters.size(); }

}  // namespace netapi::embedded

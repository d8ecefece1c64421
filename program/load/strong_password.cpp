/*
 * Turns random words from the kernel into passwords and tells whether a password gives away a
 * name. KernelRandomBelow makes an even index out of a word, DrawFrom picks a character with it,
 * and MakeStrongPassword draws, shuffles and starts again for as long as HoldsPartOfTheNames finds
 * a name in the result. The target's minimum length is read separately into a global, which the
 * password code here does not consult: the length reaches it as an argument.
 */
#include "program/load/strong_password.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "platform/system/random_bytes.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"

namespace orvenda {
namespace {

// The library refuses longer texts; a target that asks for more takes no password at all.
constexpr int32_t kLongestPassword = 255;

constexpr std::array<std::string_view, 4> kClasses{kUpperCaseLetters, kLowerCaseLetters, kDigits,
                                                   kSymbols};

// Joined once, on the first call: 26 + 26 + 10 + 26 = 88 characters. Drawing from the joined text
// gives each character the same chance, where picking a class first would favour the ten digits.
const std::string& Alphabet() {
    static const std::string alphabet = [] {
        std::string all;
        for (const std::string_view characters : kClasses) all += characters;
        return all;
    }();
    return alphabet;
}

uint32_t KernelRandomWord() {
    uint32_t word = 0;
    platform::system::FillWithRandomBytes(std::as_writable_bytes(std::span(&word, 1)));
    return word;
}

char DrawFrom(std::string_view characters) {
    return characters[KernelRandomBelow(static_cast<uint32_t>(characters.size()))];
}

// Letter case folded the way the password's own characters fold: ASCII only.
std::string AsciiLowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return lower;
}

}  // namespace

uint32_t KernelRandomBelow(uint32_t bound) {
    // Words at or above the largest multiple of `bound` below 2^32 are drawn again, so that
    // every remainder is equally likely.
    constexpr uint64_t kWords = uint64_t{1} << 32;
    // For a bound of 10, 2^32 % 10 is 6, so the last six words are drawn again. The value is 64
    // bits wide because a power of two leaves it at 2^32 itself.
    const uint64_t accepted = kWords - kWords % bound;
    for (;;) {
        const uint32_t word = KernelRandomWord();
        if (word < accepted) return word % bound;
    }
}

bool HoldsPartOfTheNames(std::string_view password, std::string_view userName,
                         std::string_view fullName) {
    constexpr std::size_t kShortestPart = 3;
    const std::string folded = AsciiLowerCase(password);
    const auto holds = [&](std::string_view part) {
        return part.size() >= kShortestPart &&
               folded.find(AsciiLowerCase(part)) != std::string::npos;
    };
    if (holds(userName)) return true;
    constexpr std::string_view kDelimiters = ",.-_ #\t";
    // "Ann-Marie Li" is tried as "Ann", "Marie" and "Li", the last too short to count.
    // Neighbouring delimiters give empty parts, which the length test passes over too.
    while (!fullName.empty()) {
        const auto end = fullName.find_first_of(kDelimiters);
        if (holds(fullName.substr(0, end))) return true;
        if (end == std::string_view::npos) break;
        fullName.remove_prefix(end + 1);
    }
    return false;
}

std::string MakeStrongPassword(int32_t minLength, std::string_view userName,
                               std::string_view fullName) {
    // A minimum of 0 gives 14 characters, 20 gives 20, and 300 gives 255.
    const auto length = static_cast<std::size_t>(
        std::clamp(minLength, kStrongPasswordLeastLength, kLongestPassword));
    for (;;) {
        std::string password;
        password.reserve(length);
        for (const std::string_view characters : kClasses) password += DrawFrom(characters);
        while (password.size() < length) password += DrawFrom(Alphabet());
        // Fisher-Yates, so that the one character of each class can stand anywhere.
        for (std::size_t i = password.size() - 1; i > 0; --i) {
            // The bound is i + 1 so that a character may also stay where it is; without that, some
            // orders could never come up.
            std::swap(password[i], password[KernelRandomBelow(static_cast<uint32_t>(i + 1))]);
        }
        if (!HoldsPartOfTheNames(password, userName, fullName)) return password;
    }
}

void ReadTargetPasswordPolicy() {
    // Cleared first, so that a failed read leaves 0 and not the minimum of an earlier target.
    glTargetMinPasswordLength = 0;
    int32_t length = 0;
    const int32_t status = halvern::GetMinPasswordLength(gsServer, length);
    if (status == halvern::kSuccess) {
        glTargetMinPasswordLength = length;
        return;
    }
    WriteLog("The password policy of the target SAM database could not be read: " +
             NetErrorText(status) + " Strong passwords of " +
             std::to_string(kStrongPasswordLeastLength) + " characters are made.");
}

}  // namespace orvenda

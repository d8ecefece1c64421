#pragma once

// Strong first passwords: random characters from the kernel's generator, long enough for the
// target's policy and holding every class of character that a domain's complexity rule asks
// for, so that a Samba or Windows domain with its default policy takes them.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvenda {

// Never shorter than this, whatever the target allows: 14 random characters of the classes
// below hold about 90 bits.
inline constexpr int32_t kStrongPasswordLeastLength = 14;

// The characters of each class; every strong password holds at least one of each.
inline constexpr std::string_view kUpperCaseLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kLowerCaseLetters = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kDigits = "0123456789";
// No space, quote or backslash: the password file separates its columns with spaces, and a
// password is easier to hand out and type without characters that shells and forms escape.
inline constexpr std::string_view kSymbols = "!#$%&()*+-./:;<=>?@[]^_{}~";

// A uniformly drawn number below `bound` (which must not be 0), from getrandom(2), with no
// modulo bias. Throws std::runtime_error when the kernel gives no random bytes.
uint32_t KernelRandomBelow(uint32_t bound);

// True when `password` holds, in any letter case, the account name (of three characters or
// more) or a part of the full name of three characters or more, the parts being cut at
// commas, periods, hyphens, underscores, spaces, number signs and tabs: what a domain's
// complexity rule refuses.
bool HoldsPartOfTheNames(std::string_view password, std::string_view userName,
                         std::string_view fullName);

// A password of max(minLength, kStrongPasswordLeastLength) characters, each class above
// present and every character drawn uniformly; drawn again in the rare case that it holds
// part of the user's names.
std::string MakeStrongPassword(int32_t minLength, std::string_view userName,
                               std::string_view fullName);

// Reads the shortest password the target's policy (gsServer) accepts into
// glTargetMinPasswordLength, once per run that makes strong passwords. A target that does not
// say is logged, and the passwords keep their own least length.
void ReadTargetPasswordPolicy();

}  // namespace orvenda

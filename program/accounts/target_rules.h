#pragma once

// What a target decides on its own about the accounts a load names, said in one place: the run
// acts on it and a preview forecasts by it, so that the two agree.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvenda {

// The platform's status for an operation that built-in accounts do not allow.
inline constexpr int32_t kSpecialAccount = 1371;  // ERROR_SPECIAL_ACCOUNT

// Whether `name` (in any case) is one of the accounts a domain is made with (Administrator,
// Domain Users, Administrators, krbtgt, ...), which targets do not let a load delete. The run
// refuses their deletion itself, with the same text on every target (a Samba DC's own refusal
// is 31 or 5).
bool IsBuiltInAccount(std::string_view name);

// The global group that a target makes every new user a member of, as its primary group.
inline constexpr const char* kPrimaryGroupOfNewUsers = "Domain Users";

// What a local-group member written "name" or "DOMAIN\name" is to the target whose account
// domain is `targetDomain`: an account of the target's, looked for first, or else a well-known
// principal (Everyone, NT AUTHORITY\INTERACTIVE, NT AUTHORITY\Authenticated Users), which local
// groups take as members too. A name in any other domain is neither.
struct LocalGroupMemberName {
    std::string account;    // the account name to look for; empty when it cannot be one
    std::string principal;  // the well-known principal, as the target lists it; empty when none
};

LocalGroupMemberName LocalGroupMemberNameOf(std::string_view written,
                                            std::string_view targetDomain);

}  // namespace orvenda

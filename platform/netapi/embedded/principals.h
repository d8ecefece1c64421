#pragma once

// What a local group can hold or be asked about: an account of this database, or a
// well-known principal such as NT AUTHORITY\INTERACTIVE. Callers name one by its SID text
// (level 0) or by name, "DOMAIN\name" or a plain name (level 3).

#include <optional>
#include <string>
#include <string_view>

#include "platform/netapi/embedded/accounts.h"

namespace netapi::embedded {

struct Principal {
    std::optional<Account> account;  // set for an account of this database
    std::string wellKnownSid;        // set for a well-known principal
};

struct PrincipalLookup {
    NET_API_STATUS status;  // NERR_Success, ERROR_NO_SUCH_MEMBER, or ERROR_INVALID_PARAMETER
    Principal principal;    // when found
};

// ERROR_INVALID_PARAMETER when the text is not a SID.
PrincipalLookup FindPrincipalBySid(Sam& sam, std::string_view sid);
// A plain name is looked for among the accounts first, then among the well-known principals.
PrincipalLookup FindPrincipalByName(Sam& sam, std::string_view name);

}  // namespace netapi::embedded

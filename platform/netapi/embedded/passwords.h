#pragma once

// Passwords are kept only as salted one-way hashes, the way /etc/shadow keeps them, and must
// be as long as the domain's policy asks.

#include <string>

#include "platform/netapi/embedded/sqlite_database.h"
#include "platform/netapi/netapi.h"

namespace netapi::embedded {

// yescrypt with a salt from the operating system. Cost 4 takes about 7 ms on these machines
// (cost 5, the /etc/shadow default, about 15 ms: 2.5 minutes of hashing per 10,000 users).
inline constexpr unsigned long kPasswordHashCost = 4;

std::string HashPassword(const char* password);

// NERR_PasswordTooShort when the password (null: empty) has fewer characters than the
// policy's minimum, else NERR_Success.
NET_API_STATUS CheckPasswordPolicy(Database& db, const char* password);

}  // namespace netapi::embedded

#pragma once

// Fixed facts of the account database: well-known RIDs and SIDs, and the default policy.

#include <cstdint>

#include "platform/netapi/netapi.h"

namespace netapi::embedded {

inline constexpr uint32_t kAdministratorRid = 500;
inline constexpr uint32_t kGuestRid = 501;
inline constexpr uint32_t kAdministratorsRid = 544;  // BUILTIN local groups
inline constexpr uint32_t kUsersRid = 545;
inline constexpr uint32_t kGuestsRid = 546;
inline constexpr uint32_t kFirstNewRid = 1000;  // accounts below are built in

inline constexpr const char* kBuiltinDomainSid = "S-1-5-32";
inline constexpr const char* kBuiltinDomainName = "BUILTIN";
inline constexpr const char* kNtAuthority = "NT AUTHORITY";
inline constexpr const char* kEveryoneSid = "S-1-1-0";
inline constexpr const char* kInteractiveSid = "S-1-5-4";
inline constexpr const char* kAuthenticatedUsersSid = "S-1-5-11";

inline constexpr uint32_t kDefaultMinPasswordLength = 0;
inline constexpr uint32_t kDefaultMaxPasswordAge = 42 * 24 * 3600;  // Windows' default
inline constexpr uint32_t kDefaultMinPasswordAge = 0;
inline constexpr uint32_t kDefaultPasswordHistory = 0;

inline constexpr uint32_t kLogonHoursBytes = 21;  // one bit per hour of the week
inline constexpr uint32_t kHoursPerWeek = 168;

}  // namespace netapi::embedded

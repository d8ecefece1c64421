#pragma once

// A user's level-3 information: read from the database into an entry, and written from a
// caller's USER_INFO_3.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/netapi/embedded/accounts.h"
#include "platform/netapi/embedded/passwords.h"
#include "platform/netapi/netapi.h"
#include "platform/netapi/result_buffer.h"

namespace netapi::embedded {

// Everything a USER_INFO_3 shows, with the values that are worked out on reading (password
// age and expiry, privilege level) already worked out.
struct UserInfoRow {
    uint32_t key = 0;  // the RID
    std::string name, homeDir, comment, scriptPath, fullName, usrComment, parms, workstations,
        profile, homeDirDrive;
    uint32_t passwordAge = 0, priv = 0, flags = 0, acctExpires = 0, maxStorage = 0, countryCode = 0,
             codePage = 0, primaryGroup = 0, passwordExpired = 0;
    std::vector<uint8_t> logonHours;  // 21 bytes
};

UserInfoRow LoadUserInfo(Database& db, const Account& user);
void FillUserInfo3(const UserInfoRow& row, USER_INFO_3& entry, StringArea& area);

// Adds the user row of a new account `rid` (its primary group Domain Users, of which it
// becomes a member) before WriteUserInfo3 gives it the caller's values.
void CreateUserRow(Database& db, uint32_t rid);

enum class UserWrite { Add, Set };

// Writes the caller's level-3 values to user `rid`, with `password`, the hashed password of
// `info`. A null text member leaves the stored text (empty for a new user); a password not
// sent keeps the password (an empty one for a new user);
// null logon hours keep the stored hours; primary group 0 keeps the stored group. The name
// member is not used: a level-3 set does not rename. Statuses: ERROR_INVALID_PARAMETER with
// `parm_err` for a value out of range, NERR_PasswordTooShort, and for a new primary group
// NERR_GroupNotFound or NERR_UserNotInGroup.
NET_API_STATUS WriteUserInfo3(Database& db, uint32_t rid, const USER_INFO_3& info,
                              const SentPassword& password, UserWrite kind, uint32_t* parm_err);

}  // namespace netapi::embedded

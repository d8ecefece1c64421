#pragma once

// The level-3 user structure that CreateUser and SetUserInfo send, and the copy of a level-3
// result into the caller's record that GetUserInfo makes.

#include <memory>
#include <vector>

#include "library/halvern.h"
#include "platform/netapi/netapi.h"

namespace halvern {

// The structure, with the allocation list that holds the converted text its members point
// to: one block per non-null text field of the record, all released with the object.
struct UserInfo3 {
    netapi::USER_INFO_3 info{};
    std::vector<std::unique_ptr<char[]>> allocations;
};

// The record's text fields converted (a null field stays a null member) and its flags, expiry
// and logon hours, with the members the library always sends the same way: no password age,
// guest privilege, unlimited storage, hours counted per week, primary group Domain Users and
// the password marked expired. The record's password age, logon and logoff times, bad
// password count and expired flag are never sent.
UserInfo3 BuildUserInfo3(const UserRecord& record);

// Copies a level-3 result into the record: each text field the caller gave a buffer for, the
// numbers, and the 21 bytes of logon hours when the record has a buffer for them. A result
// without logon hours means no restriction, which is every bit set.
void CopyUserInfo3(const netapi::USER_INFO_3& info, UserRecord& record);

}  // namespace halvern

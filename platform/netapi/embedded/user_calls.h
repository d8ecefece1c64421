#pragma once

// NetUserAdd, NetUserDel, NetUserGetInfo, NetUserSetInfo and NetUserEnum on the database.

#include <cstdint>
#include <optional>

#include "platform/netapi/embedded/accounts.h"
#include "platform/netapi/embedded/paging.h"
#include "platform/netapi/embedded/passwords.h"

namespace netapi::embedded {

// The password of a level-3 buffer, hashed; none for another level or no buffer. Made before
// AddUser and SetUserInfo take the database, which they are given it with.
SentPassword HashSentPassword(uint32_t level, const uint8_t* buf);

NET_API_STATUS AddUser(Sam& sam, uint32_t level, const uint8_t* buf, const SentPassword& password,
                       uint32_t* parm_err);
NET_API_STATUS DeleteUser(Sam& sam, const char* username);
NET_API_STATUS GetUserInfo(Sam& sam, const char* username, uint32_t level, uint8_t** bufptr);
NET_API_STATUS SetUserInfo(Sam& sam, const char* username, uint32_t level, const uint8_t* buf,
                           const SentPassword& password, uint32_t* parm_err);
NET_API_STATUS EnumerateUsers(Sam& sam, uint32_t level, uint32_t filter,
                              const PageRequest& request);

// The user named `username`, when there is one.
std::optional<Account> FindUser(Database& db, const char* username);

}  // namespace netapi::embedded

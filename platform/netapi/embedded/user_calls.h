#pragma once

// NetUserAdd, NetUserDel, NetUserGetInfo, NetUserSetInfo and NetUserEnum on the database.

#include <cstdint>
#include <optional>

#include "platform/netapi/embedded/accounts.h"
#include "platform/netapi/embedded/paging.h"

namespace netapi::embedded {

NET_API_STATUS AddUser(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS DeleteUser(Sam& sam, const char* username);
NET_API_STATUS GetUserInfo(Sam& sam, const char* username, uint32_t level, uint8_t** bufptr);
NET_API_STATUS SetUserInfo(Sam& sam, const char* username, uint32_t level, const uint8_t* buf,
                           uint32_t* parm_err);
NET_API_STATUS EnumerateUsers(Sam& sam, uint32_t level, uint32_t filter,
                              const PageRequest& request);

// The user named `username`, when there is one.
std::optional<Account> FindUser(Database& db, const char* username);

}  // namespace netapi::embedded

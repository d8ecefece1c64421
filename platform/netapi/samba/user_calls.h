#pragma once

// The user calls over libnetapi. `server` is null for this computer. Each returns libnetapi's
// own status; the provider translates it.

#include <cstdint>

#include "platform/netapi/netapi.h"
#include "platform/netapi/samba/account_creation.h"

namespace netapi::samba {

// The create itself goes through `creation`, which tells a DC without relative IDs apart.
NET_API_STATUS AddUser(AccountCreation& creation, const char* server, uint32_t level,
                       const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS DeleteUser(const char* server, const char* name);
NET_API_STATUS SetUser(const char* server, const char* name, uint32_t level, const uint8_t* buf,
                       uint32_t* parm_err);
NET_API_STATUS GetUser(const char* server, const char* name, uint32_t level, uint8_t** bufptr);
NET_API_STATUS EnumerateUsers(const char* server, uint32_t level, uint32_t filter, uint8_t** bufptr,
                              uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                              uint32_t* resume_handle);
NET_API_STATUS GetUserGroups(const char* server, const char* name, uint32_t level, uint8_t** bufptr,
                             uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries);
NET_API_STATUS GetUserLocalGroups(const char* server, const char* name, uint32_t level,
                                  uint32_t flags, uint8_t** bufptr, uint32_t prefmaxlen,
                                  uint32_t* entriesread, uint32_t* totalentries);
NET_API_STATUS GetUserModals(const char* server, uint32_t level, uint8_t** bufptr);
NET_API_STATUS SetUserModals(const char* server, uint32_t level, const uint8_t* buf,
                             uint32_t* parm_err);

}  // namespace netapi::samba

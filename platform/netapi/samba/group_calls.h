#pragma once

// Global and local group calls over libnetapi, memberships included. `server` is null for
// this computer. Each returns libnetapi's own status; the provider translates it.

#include <cstdint>

#include "platform/netapi/netapi.h"
#include "platform/netapi/samba/account_creation.h"

namespace netapi::samba {

// The create itself goes through `creation`, which tells a DC without relative IDs apart.
NET_API_STATUS AddGroup(AccountCreation& creation, const char* server, bool global,
                        uint32_t level, const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS DeleteGroup(const char* server, bool global, const char* name);
NET_API_STATUS GetGroup(const char* server, bool global, const char* name, uint32_t level,
                        uint8_t** bufptr);
NET_API_STATUS SetGroup(const char* server, bool global, const char* name, uint32_t level,
                        const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS EnumerateGroups(const char* server, bool global, uint32_t level, uint8_t** bufptr,
                               uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                               uint32_t* resume_handle);
NET_API_STATUS GetGroupUsers(const char* server, const char* name, uint32_t level, uint8_t** bufptr,
                             uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                             uint32_t* resume_handle);

NET_API_STATUS ChangeGroupMembership(const char* server, bool add, const char* group,
                                     const char* user);

// Local-group members by SID (level 0) or by name (level 3). libnetapi's own level 3 brings
// the process down, and a call with several members stops at the first failure keeping the
// ones before, so each member goes by SID in a call of its own, and the members of a call
// that fails are taken back out. An unknown member, or one named in a domain other than the
// server's, is ERROR_NO_SUCH_MEMBER; a local group named as a member is ERROR_INVALID_MEMBER.
NET_API_STATUS ChangeLocalGroupMembers(const char* server, bool add, const char* group,
                                       uint32_t level, const uint8_t* buf, uint32_t totalentries);

}  // namespace netapi::samba

#pragma once

// The global-group calls (NetGroup...) and NetUserGetGroups on the database.

#include <cstdint>

#include "platform/netapi/embedded/paging.h"
#include "platform/netapi/embedded/sam.h"

namespace netapi::embedded {

NET_API_STATUS AddGroup(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS DeleteGroup(Sam& sam, const char* groupname);
NET_API_STATUS GetGroupInfo(Sam& sam, const char* groupname, uint32_t level, uint8_t** bufptr);
NET_API_STATUS SetGroupInfo(Sam& sam, const char* groupname, uint32_t level, const uint8_t* buf,
                            uint32_t* parm_err);
NET_API_STATUS AddGroupUser(Sam& sam, const char* groupname, const char* username);
NET_API_STATUS DeleteGroupUser(Sam& sam, const char* groupname, const char* username);
NET_API_STATUS EnumerateGroups(Sam& sam, uint32_t level, const PageRequest& request);
NET_API_STATUS GetGroupUsers(Sam& sam, const char* groupname, uint32_t level,
                             const PageRequest& request);
// No resume handle: entries that do not fit the preferred size give ERROR_MORE_DATA.
NET_API_STATUS GetUserGroups(Sam& sam, const char* username, uint32_t level,
                             const PageRequest& request);

}  // namespace netapi::embedded

#pragma once

// The local-group calls (NetLocalGroup...) and NetUserGetLocalGroups on the database.

#include <cstdint>

#include "platform/netapi/embedded/paging.h"
#include "platform/netapi/embedded/sam.h"

namespace netapi::embedded {

NET_API_STATUS AddLocalGroup(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS DeleteLocalGroup(Sam& sam, const char* groupname);
NET_API_STATUS GetLocalGroupInfo(Sam& sam, const char* groupname, uint32_t level, uint8_t** bufptr);
NET_API_STATUS SetLocalGroupInfo(Sam& sam, const char* groupname, uint32_t level,
                                 const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS EnumerateLocalGroups(Sam& sam, uint32_t level, const PageRequest& request);
// With LG_INCLUDE_INDIRECT also the local groups the user is in through its global groups.
// No resume handle: entries that do not fit the preferred size give ERROR_MORE_DATA.
NET_API_STATUS GetUserLocalGroups(Sam& sam, const char* username, uint32_t level, uint32_t flags,
                                  const PageRequest& request);

}  // namespace netapi::embedded

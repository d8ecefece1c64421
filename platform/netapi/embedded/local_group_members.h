#pragma once

// Members of local groups: NetLocalGroupAddMembers, NetLocalGroupDelMembers and
// NetLocalGroupGetMembers on the database.

#include <cstdint>

#include "platform/netapi/embedded/paging.h"
#include "platform/netapi/embedded/sam.h"

namespace netapi::embedded {

// Levels 0 (SIDs) and 3 (names). All members or none: the first one that cannot be added or
// removed ends the call with its status, and the call's transaction undoes the others.
NET_API_STATUS AddLocalGroupMembers(Sam& sam, const char* groupname, uint32_t level,
                                    const uint8_t* buf, uint32_t totalentries);
NET_API_STATUS DeleteLocalGroupMembers(Sam& sam, const char* groupname, uint32_t level,
                                       const uint8_t* buf, uint32_t totalentries);

// Levels 0 to 3.
NET_API_STATUS GetLocalGroupMembers(Sam& sam, const char* groupname, uint32_t level,
                                    const PageRequest& request);

}  // namespace netapi::embedded

#pragma once

// Calls about this computer rather than its accounts: NetGetDCName, DsGetDcName,
// NetWkstaGetInfo and NetWkstaUserEnum. They need no database.

#include <cstdint>
#include <string>

#include "platform/netapi/embedded/paging.h"

namespace netapi::embedded {

// This computer is the primary domain controller of its own account domain.
NET_API_STATUS GetDCName(const std::string& computerName, const char* domainname, uint8_t** bufptr);
// The same for the DC locator: this computer, a writable PDC, but no directory service, so a
// caller that requires one finds no domain controller.
NET_API_STATUS GetDomainControllerInfo(const std::string& computerName, const char* domainname,
                                       uint32_t flags, uint8_t** bufptr);
// Level 100: platform 500 (NT), this computer, its account domain, version 10.0.
NET_API_STATUS GetWorkstationInfo(const std::string& computerName, uint32_t level,
                                  uint8_t** bufptr);
// Level 0: the users logged on to this computer, read from the utmp file at `utmpPath`.
NET_API_STATUS EnumerateWorkstationUsers(const char* utmpPath, uint32_t level,
                                         const PageRequest& request);

}  // namespace netapi::embedded

#pragma once

// Domain controllers, workstations and shares over libnetapi. `server` is null for this
// computer. Each returns libnetapi's own status, except that a domain whose primary domain
// controller cannot be found is NERR_DCNotFound.

#include <cstdint>
#include <string>

#include "platform/netapi/netapi.h"

namespace netapi::samba {

// This computer's domain, by its Samba configuration: flat name (workgroup) and DNS name
// (realm), in lower case.
struct OwnDomain {
    std::string flatName;
    std::string dnsName;
};

// The PDC of `domain` (flat or DNS name; empty: this computer's domain), found through DNS
// from this computer, as "\\NAME".
NET_API_STATUS GetPrimaryDomainController(const char* domain, const OwnDomain& own,
                                          uint8_t** bufptr);
// A domain controller of `domain` (as above) that has what `flags` require, found by the DC
// locator from this computer; ERROR_NO_SUCH_DOMAIN when none is.
NET_API_STATUS FindDomainController(const char* domain, uint32_t flags, const OwnDomain& own,
                                    uint8_t** bufptr);
NET_API_STATUS GetWorkstationInfo(const char* server, uint32_t level, uint8_t** bufptr);
// The flat name of the domain `server` belongs to, as the server itself gives it.
NET_API_STATUS GetServerDomain(const char* server, std::string& flatName);
NET_API_STATUS AddShare(const char* server, uint32_t level, const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS DeleteShare(const char* server, const char* name);
NET_API_STATUS GetShare(const char* server, const char* name, uint32_t level, uint8_t** bufptr);

}  // namespace netapi::samba

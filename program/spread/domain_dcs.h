#pragma once

#include <string>
#include <vector>

namespace orvenda {

// The writable domain controllers of `domain` (its NetBIOS name, as smb.conf's workgroup, or
// its DNS name) as the domain's DNS lists them (_ldap._tcp.dc._msdcs.REALM, which read-only
// DCs leave out), each as "\\host": `pdc` first, as the run found it, then the others in name
// order. Raises a RunError that says what to do when the domain's DNS name or its DCs cannot
// be found.
std::vector<std::string> DomainControllersToSpreadOver(const std::string& domain,
                                                       const std::string& pdc);

}  // namespace orvenda

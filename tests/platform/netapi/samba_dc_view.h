#pragma once

// The test domain controller's own account database, read with samba-tool rather than through
// libnetapi: the members of a local group, which libnetapi cannot list, are still checked on
// the samba provider.

#include <string>
#include <vector>

namespace netapi::testing {

// The members of a local group as "DOMAIN\name", in the DC's order.
std::vector<std::string> LocalGroupMembersOnDc(const std::string& group);

}  // namespace netapi::testing

#pragma once

// Which domain controller applies each line of a load spread over a domain's writable DCs.
// Every line of one account goes to one DC, the same one in every run over the same DCs, so
// that no account is ever written on two DCs: an account's DC comes from a hash of its name as
// account names compare (without regard to case), not from the order of the lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "program/datafiles/directive_state.h"
#include "program/run/run_state.h"

namespace orvenda {

// `accountName` as account names compare: in upper case, whatever its case.
std::string AccountKey(std::string_view accountName);

// The index, among `dcCount` DCs, of the one that writes the account named `accountName`.
std::size_t DcIndexOfAccount(std::string_view accountName, std::size_t dcCount);

// The account whose DC applies a valid line of `kind`: the named user or group; for a
// membership line, the group that gains or loses the members, so that every change to one
// group's members is made where the group was made. `item` is a membership line's Item field
// and `related` its other names.
const std::string& RoutingAccount(FileKind kind, const std::string& name, RelationshipMode mode,
                                  const std::string& item, const std::vector<std::string>& related);

}  // namespace orvenda

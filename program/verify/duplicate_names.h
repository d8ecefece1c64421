#pragma once

// The names that the target lists for more than one account. The NETAPI interface shows an
// account's name, never its directory name, so a replication conflict object (CN=name\0ACNF:...)
// is seen only this way: it keeps the name of the account it collided with.

#include <string>
#include <vector>

#include "program/accounts/operation_result.h"
#include "program/verify/verify_report.h"

namespace orvenda {

// Every user, global group and local group of `server`, names compared without regard to
// case. Raises a RunError when the target does not list them.
std::vector<DuplicateName> FindDuplicateNames(const std::string& server,
                                              const RetryDecision& retry);

}  // namespace orvenda

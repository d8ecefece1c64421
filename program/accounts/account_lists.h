#pragma once

// The target's lists of every user, global group and local group, as the account library
// gives them.

#include <string>
#include <vector>

#include "program/accounts/operation_result.h"

namespace orvenda {

enum class AccountList { Users, GlobalGroups, LocalGroups };

// "users", "global groups" or "local groups", as a message names the list.
const char* ListName(AccountList list);

// Every name of `list` on `server`, in the target's order; an account the target holds twice
// under one name is listed twice. Made again while the target refuses it for want of resources
// and `retry` agrees. Raises a RunError when the target does not list them.
std::vector<std::string> ListAccountNames(AccountList list, const std::string& server,
                                          const RetryDecision& retry);

}  // namespace orvenda

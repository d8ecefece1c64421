#pragma once

// Creating, updating and deleting global and local groups of the target database. Each
// operation returns what it did call by call (operation_result.h); when it failed it has
// written a run-log line that says why. Unlike the user operations they leave gsLastError
// alone. A call that the target refuses for want of resources is made again while `retry`
// agrees.

#include <cstdint>
#include <string>

#include "program/accounts/operation_result.h"

namespace orvenda {

// `global` nonzero: a global group; 0: a local group. Creates the group; an existing one is
// left alone when `ignoreExisting`, else only its comment is replaced (even by empty text).
OperationResult AddGroup(const std::string& server, int32_t global, const std::string& groupName,
                         const std::string& comment, bool ignoreExisting,
                         const RetryDecision& retry = NeverRetry);

// Deletes the group; a group that does not exist is a failure.
OperationResult RemoveGroup(const std::string& server, int32_t global, const std::string& groupName,
                            const RetryDecision& retry = NeverRetry);

}  // namespace orvenda

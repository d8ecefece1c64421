#pragma once

// Adding and removing group memberships in the target database, one operation per
// relationship mode and direction. Each takes one named account and a list of related names,
// makes one library call per list element, in order, and goes on after a failed one. It
// returns what each call came to (operation_result.h), failed when any call failed, after
// writing one indented run-log line per failed call; it leaves gsLastError alone. A call that
// the target refuses for want of resources is made again while `retry` agrees, before the next
// element's. Nothing is looked up beforehand: whether the accounts and the membership exist is
// the library's to say.
//
// `global` nonzero: the groups are global groups; 0: local groups. Local groups take users
// and global groups as members.

#include <cstdint>
#include <string>
#include <vector>

#include "program/accounts/operation_result.h"

namespace orvenda {

OperationResult AddUserToGroups(const std::string& server, int32_t global, const std::string& user,
                                const std::vector<std::string>& groups,
                                const RetryDecision& retry = NeverRetry);
OperationResult AddUsersToGroup(const std::string& server, int32_t global, const std::string& group,
                                const std::vector<std::string>& users,
                                const RetryDecision& retry = NeverRetry);
OperationResult RemoveUserFromGroups(const std::string& server, int32_t global,
                                     const std::string& user,
                                     const std::vector<std::string>& groups,
                                     const RetryDecision& retry = NeverRetry);
OperationResult RemoveUsersFromGroup(const std::string& server, int32_t global,
                                     const std::string& group,
                                     const std::vector<std::string>& users,
                                     const RetryDecision& retry = NeverRetry);

OperationResult AddGroupToLocalGroups(const std::string& server, const std::string& group,
                                      const std::vector<std::string>& localGroups,
                                      const RetryDecision& retry = NeverRetry);
OperationResult AddGroupsToLocalGroup(const std::string& server, const std::string& localGroup,
                                      const std::vector<std::string>& groups,
                                      const RetryDecision& retry = NeverRetry);
OperationResult RemoveGroupFromLocalGroups(const std::string& server, const std::string& group,
                                           const std::vector<std::string>& localGroups,
                                           const RetryDecision& retry = NeverRetry);
OperationResult RemoveGroupsFromLocalGroup(const std::string& server, const std::string& localGroup,
                                           const std::vector<std::string>& groups,
                                           const RetryDecision& retry = NeverRetry);

}  // namespace orvenda

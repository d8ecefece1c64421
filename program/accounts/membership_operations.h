#pragma once

// Adding and removing group memberships in the target database, one operation per
// relationship mode and direction. Each takes one named account and a list of related names,
// makes one library call per list element, in order, and goes on after a failed one. It
// returns true when any call failed, after writing one indented run-log line per failure; it
// leaves gsLastError alone. Nothing is looked up beforehand: whether the accounts and the
// membership exist is the library's to say.
//
// `global` nonzero: the groups are global groups; 0: local groups. Local groups take users
// and global groups as members.

#include <cstdint>
#include <string>
#include <vector>

namespace orvenda {

bool AddUserToGroups(const std::string& server, int32_t global, const std::string& user,
                     const std::vector<std::string>& groups);
bool AddUsersToGroup(const std::string& server, int32_t global, const std::string& group,
                     const std::vector<std::string>& users);
bool RemoveUserFromGroups(const std::string& server, int32_t global, const std::string& user,
                          const std::vector<std::string>& groups);
bool RemoveUsersFromGroup(const std::string& server, int32_t global, const std::string& group,
                          const std::vector<std::string>& users);

bool AddGroupToLocalGroups(const std::string& server, const std::string& group,
                           const std::vector<std::string>& localGroups);
bool AddGroupsToLocalGroup(const std::string& server, const std::string& localGroup,
                           const std::vector<std::string>& groups);
bool RemoveGroupFromLocalGroups(const std::string& server, const std::string& group,
                                const std::vector<std::string>& localGroups);
bool RemoveGroupsFromLocalGroup(const std::string& server, const std::string& localGroup,
                                const std::vector<std::string>& groups);

}  // namespace orvenda

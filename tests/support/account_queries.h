#pragma once

// Reads the account database past the program and the library, through the network-management
// layer itself, so that tests see what a run really changed; and sets its password policy.

#include <optional>
#include <string>
#include <vector>

namespace orvenda::testing {

struct UserDetails {
    std::string fullName;
    std::string comment;
    std::string homeDir;
    uint32_t flags = 0;
};

std::optional<UserDetails> FindUser(const std::string& name);
bool GlobalGroupExists(const std::string& name);
// The comment of a global group; none when the group does not exist.
std::optional<std::string> GlobalGroupComment(const std::string& name);
bool LocalGroupExists(const std::string& name);
// The global groups a user belongs to, Domain Users included.
std::vector<std::string> GlobalGroupsOf(const std::string& user);
// The members of a local group, by account name.
std::vector<std::string> LocalGroupMembers(const std::string& group);

// Sets the database's minimum password length; a test failure when it cannot.
void SetMinimumPasswordLength(uint32_t length);

}  // namespace orvenda::testing

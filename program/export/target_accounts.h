#pragma once

// What a target holds, read through the account library's lists for an export: its users with
// the fields a user file sets, its global and local groups with their comments, and who is a
// member of each. Reads only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program/accounts/operation_result.h"

namespace orvenda {

// Why an export stops when the operator cancels it.
inline constexpr const char* kExportCancelled = "Export cancelled.";

struct ExportedUser {
    std::string name;
    // FullName, UserDesc, HomeDir, HomeDirDrive, LogonScript and Profile, in that order.
    std::array<std::string, 6> fields;
};

struct ExportedGroup {
    std::string name;
    std::string comment;
    // False for a built-in group left out: the target has it, only its members are exported.
    bool exported = true;
    std::vector<std::string> members;
    // Empty when the members were listed; else why the target did not list them.
    std::string membersUnread;
};

struct TargetAccounts {
    std::vector<ExportedUser> users;
    std::vector<ExportedGroup> globalGroups;
    std::vector<ExportedGroup> localGroups;
};

// Built-in accounts are the ones a domain or the embedded database is made with
// (target_rules.h); they, and their own memberships, are left out unless `withBuiltIn`, though
// the other accounts' memberships of a built-in group are kept. So is
// membership of the primary group every new user gets, which a target makes by itself.
// `progress` is told before each account is read, and once all have been, how many of the
// accounts to read have been, of how many; it answers false to stop. Raises a RunError when a list
// cannot be read, or when the operator stops it.
using ExportProgress = std::function<bool(int32_t read, int32_t total)>;
TargetAccounts ReadTargetAccounts(const std::string& server, bool withBuiltIn,
                                  const RetryDecision& retry, const ExportProgress& progress);

}  // namespace orvenda

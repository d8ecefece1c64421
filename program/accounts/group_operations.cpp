#include "program/accounts/group_operations.h"

#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/operation_failure.h"
#include "program/run/run_log.h"

namespace orvenda {

bool AddGroup(const std::string& server, int32_t global, const std::string& groupName,
              const std::string& comment, bool ignoreExisting) {
    GroupRecord group = BlankGroupRecord();
    const int32_t lookup = halvern::GetGroupInfo(global, server, groupName, group);

    if (lookup == halvern::kSuccess) {
        if (ignoreExisting) return false;
        group.comment = comment;
        return LoggedFailure(
            halvern::SetGroupInfo(global, server, groupName, group),
            "Failed to update group '" + groupName + "' in the target SAM database: ");
    }
    if (lookup == halvern::kGroupNotFound) {
        return LoggedFailure(
            halvern::CreateGroup(global, server, groupName, comment),
            "Failed to create group '" + groupName + "' in the target SAM database: ");
    }
    return LoggedFailure(lookup, "Add Group failed: ");
}

bool RemoveGroup(const std::string& server, int32_t global, const std::string& groupName) {
    GroupRecord group = BlankGroupRecord();
    const int32_t lookup = halvern::GetGroupInfo(global, server, groupName, group);

    if (lookup == halvern::kSuccess) {
        return LoggedFailure(
            halvern::DeleteGroup(global, server, groupName),
            "Failed to delete group '" + groupName + "' from the target SAM database: ");
    }
    if (lookup == halvern::kGroupNotFound) {
        WriteLog("The group '" + groupName + "' does not exist in the target SAM database.");
        return true;
    }
    return LoggedFailure(lookup, "Remove Group failed: ");
}

}  // namespace orvenda

/*
 * Creates, updates or deletes a group by looking it up first and choosing the next call from the
 * lookup's status. A group that is found is updated or deleted, the not-found status leads to
 * creation or to a noted failure, and any other status ends the operation there. The record that
 * the lookup fills is also the one an update sends back. The calls of one operation go through the
 * single OperationResult that it returns.
 */
#include "program/accounts/group_operations.h"

#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/operation_failure.h"
#include "program/accounts/target_rules.h"

namespace orvenda {
namespace {

// Reads the group into a record of blank receive buffers; the status tells whether it exists.
CallOutcome LookUpGroup(OperationResult& result, const std::string& server, int32_t global,
                        const std::string& groupName, GroupRecord& group,
                        const RetryDecision& retry) {
    return result.Call(
        CallStep::Lookup, groupName, "",
        [&] {
            // Filled inside the lambda, so that a repeated call starts from blank buffers and not
            // from what the refused one left.
            group = BlankGroupRecord();
            return halvern::GetGroupInfo(global, server, groupName, group);
        },
        retry);
}

}  // namespace

OperationResult AddGroup(const std::string& server, int32_t global, const std::string& groupName,
                         const std::string& comment, bool ignoreExisting,
                         const RetryDecision& retry) {
    OperationResult result;
    GroupRecord group;
    const CallOutcome lookup = LookUpGroup(result, server, global, groupName, group, retry);

    if (lookup.status == halvern::kSuccess) {
        if (ignoreExisting) return result;
        // The record keeps the name the lookup read. The comment is set text even when empty, so
        // the library gets a pointer to empty text and not the null that would leave the old
        // comment.
        group.comment = comment;
        const CallOutcome update = result.Call(
            CallStep::Update, groupName, "",
            [&] { return halvern::SetGroupInfo(global, server, groupName, group); }, retry);
        NoteFailedCall(result, update,
                       "Failed to update group '" + groupName + "' in the target SAM database: ");
        return result;
    }
    if (lookup.status == halvern::kGroupNotFound) {
        const CallOutcome create = result.Call(
            CallStep::Create, groupName, "",
            [&] { return halvern::CreateGroup(global, server, groupName, comment); }, retry);
        // An update or an ignored existing group never gets here, so the flag tells a new group
        // from one that was there before.
        result.accountCreated = create.status == halvern::kSuccess;
        NoteFailedCall(result, create,
                       "Failed to create group '" + groupName + "' in the target SAM database: ");
        return result;
    }
    // Any other status leaves open whether the group exists, so nothing is created.
    NoteFailedCall(result, lookup, "Add Group failed: ");
    return result;
}

OperationResult RemoveGroup(const std::string& server, int32_t global, const std::string& groupName,
                            const RetryDecision& retry) {
    OperationResult result;
    GroupRecord group;
    const CallOutcome lookup = LookUpGroup(result, server, global, groupName, group, retry);

    if (lookup.status == halvern::kSuccess) {
        // The built-in check runs only after the group was found, so a built-in name that the
        // target lacks is reported as missing.
        const CallOutcome removal = result.Call(
            CallStep::Delete, groupName, "",
            [&] {
                // Refused here, as every target refuses it, in the same words on every target.
                return IsBuiltInAccount(groupName)
                           ? kSpecialAccount
                           : halvern::DeleteGroup(global, server, groupName);
            },
            retry);
        NoteFailedCall(result, removal,
                       "Failed to delete group '" + groupName + "' from the target SAM database: ");
        return result;
    }
    if (lookup.status == halvern::kGroupNotFound) {
        NoteFailure(result,
                    "The group '" + groupName + "' does not exist in the target SAM database.");
        return result;
    }
    NoteFailedCall(result, lookup, "Remove Group failed: ");
    return result;
}

}  // namespace orvenda

/*
 * Each account operation here first reads the user and lets the status of that read choose what
 * follows: an update, a create, a delete or a logged failure. The public functions share a frame:
 * gsLastError is cleared, the calls run through one OperationResult, and each outcome goes to
 * NoteFailedUserCall, which logs it if it failed. Success and "user not found" are both useful
 * answers from the lookup; any other status ends the operation before anything is written. The
 * record that the lookup fills is sent back on an update, so fields that are not overwritten keep
 * what the target held.
 */
#include "program/accounts/user_operations.h"

#include <string_view>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/operation_failure.h"
#include "program/accounts/target_rules.h"
#include "program/run/run_state.h"

namespace orvenda {
namespace {

// A failure is logged, and its text also kept in gsLastError.
void NoteFailedUserCall(OperationResult& result, const CallOutcome& call,
                        std::string_view lineStart) {
    // Callers hand over outcomes without testing them first; NoteFailedCall's answer decides, so
    // after a call that did not fail gsLastError stays as it was.
    if (NoteFailedCall(result, call, lineStart)) gsLastError = NetErrorText(call.status);
}

// The account flags of a new user: with no must-change, a password that never expires.
int32_t NewUserFlags(bool mustChange) {
    // The | binds tighter than ?:, so kLogonScript is set in both cases: true gives kLogonScript
    // alone, false gives it together with kPasswordNeverExpires.
    return mustChange ? kLogonScript : kLogonScript | kPasswordNeverExpires;
}

}  // namespace

CallOutcome LookUpUser(OperationResult& result, const std::string& server, const std::string& name,
                       UserRecord& record, const RetryDecision& retry) {
    return result.Call(
        CallStep::Lookup, name, "",
        [&] {
            // Blanked inside the lambda, so that a repeated attempt starts from fresh buffers and
            // not from what the refused one left.
            InitUserRecord(record);
            return halvern::GetUserInfo(server, name, record);
        },
        retry);
}

void InitUserRecord(UserRecord& record) {
    // The braced list needs these members to be of one type. A text field that is not listed gets
    // no buffer here.
    for (auto field : {&UserRecord::comment, &UserRecord::full_name, &UserRecord::home_dir,
                       &UserRecord::password, &UserRecord::profile, &UserRecord::script_path,
                       &UserRecord::usr_comment, &UserRecord::name, &UserRecord::workstations,
                       &UserRecord::home_dir_drive}) {
        record.*field = BlankText();
    }
    record.logon_hours = BlankLogonHours();
}

OperationResult AddUser(const std::string& server, const std::string& name,
                        const std::string& fullName, const std::string& description,
                        const NewUserPassword& password, bool mustChange,
                        const std::string& homeDir, const std::string& homeDrive,
                        const std::string& logonScript, const std::string& profile,
                        bool ignoreExisting, const RetryDecision& retry) {
    gsLastError.clear();
    OperationResult result;
    UserRecord user;
    const CallOutcome lookup = LookUpUser(result, server, name, user, retry);

    if (lookup.status == halvern::kSuccess) {
        // The result then holds the lookup alone, and accountCreated is not touched.
        if (ignoreExisting) return result;
        // Everything else keeps the value just read; with no password sent, it stays as it is.
        user.comment = description;
        user.full_name = fullName;
        user.home_dir = homeDir;
        user.home_dir_drive = homeDrive;
        user.script_path = logonScript;
        user.profile = profile;
        // The lookup gave this field a blank buffer, so it holds a value until it is cleared; left
        // in place, that value would go out with the update as a password.
        user.password.reset();
        const CallOutcome update = result.Call(
            CallStep::Update, name, "", [&] { return halvern::SetUserInfo(server, name, user); },
            retry);
        NoteFailedUserCall(result, update,
                           "Failed to update user  '" + name + "' in the target SAM database: ");
        return result;
    }

    // A create needs this exact status. A lookup that failed otherwise says nothing about whether
    // the user exists.
    if (lookup.status == halvern::kUserNotFound) {
        // The user comment, workstations and logon hours stay unset: no comment and no
        // restriction on where or when the user logs on.
        UserRecord created;
        // A fresh record, because `user` now carries blank receive buffers that would be sent as
        // values.
        created.name = name;
        created.full_name = fullName;
        created.comment = description;
        // Made once, outside the lambda: every attempt sends the same password, and a function
        // that records it does so once.
        created.password = password.Make();
        created.home_dir = homeDir;
        created.home_dir_drive = homeDrive;
        created.script_path = logonScript;
        created.profile = profile;
        created.acct_expires = kNeverExpires;
        created.flags = NewUserFlags(mustChange);
        const CallOutcome create = result.Call(
            CallStep::Create, name, "", [&] { return halvern::CreateUser(server, created); },
            retry);
        // Set from the create's own status, so an update of an existing user does not count as a
        // creation.
        result.accountCreated = create.status == halvern::kSuccess;
        NoteFailedUserCall(result, create,
                           "Failed to create user '" + name + "' in the target SAM database: ");
        return result;
    }

    NoteFailedUserCall(result, lookup, "Add User failed: ");
    return result;
}

std::optional<bool> FinishInterruptedCreate(const std::string& server, const std::string& name,
                                            const std::string& password, bool mustChange,
                                            const RetryDecision& retry) {
    gsLastError.clear();
    OperationResult result;
    UserRecord user;
    const CallOutcome lookup = LookUpUser(result, server, name, user, retry);
    // An answer and not a failure: nothing is logged and gsLastError stays empty.
    if (lookup.status == halvern::kUserNotFound) return false;
    if (lookup.status != halvern::kSuccess) {
        NoteFailedUserCall(result, lookup,
                           "Failed to look up user '" + name + "' in the target SAM database: ");
        return std::nullopt;
    }
    // A create made of several calls (a domain's) may have stopped between them, leaving the
    // account disabled or without its password.
    user.password = password;
    // Assigned, not combined with the flags just read, so a disabled mark left by a half-finished
    // create is dropped.
    user.flags = NewUserFlags(mustChange);
    user.acct_expires = kNeverExpires;
    const CallOutcome update = result.Call(
        CallStep::Update, name, "", [&] { return halvern::SetUserInfo(server, name, user); },
        retry);
    NoteFailedUserCall(
        result, update,
        "Failed to finish creating user '" + name + "' in the target SAM database: ");
    // The true is wrapped because a plain bool and std::nullopt have no common type for ?: to
    // yield.
    return update.status == halvern::kSuccess ? std::optional<bool>(true) : std::nullopt;
}

OperationResult RemoveUser(const std::string& server, const std::string& name,
                           const RetryDecision& retry) {
    gsLastError.clear();
    OperationResult result;
    UserRecord user;
    const CallOutcome lookup = LookUpUser(result, server, name, user, retry);

    if (lookup.status == halvern::kSuccess) {
        // Refused here, as every target refuses it, in the same words on every target.
        const CallOutcome removal = result.Call(
            CallStep::Delete, name, "",
            [&] {
                // Tested inside the call, so the refusal becomes the outcome of the Delete step
                // and is logged like one from the target, while DeleteUser is not reached.
                return IsBuiltInAccount(name) ? kSpecialAccount : halvern::DeleteUser(server, name);
            },
            retry);
        NoteFailedUserCall(result, removal,
                           "Failed to delete user '" + name + "' from the target SAM database: ");
        return result;
    }
    if (lookup.status == halvern::kUserNotFound) {
        // The two texts differ here: gsLastError gets the status's general text, the log a
        // sentence that names the user. Both are therefore written directly, without
        // NoteFailedUserCall.
        gsLastError = NetErrorText(lookup.status);
        NoteFailure(result, "The user '" + name + "' does not exist in the target SAM database.");
        return result;
    }
    NoteFailedUserCall(result, lookup, "Remove User failed: ");
    return result;
}

}  // namespace orvenda

#include "program/commands/connection_test.h"

#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/deferred_signals.h"
#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/operation_failure.h"
#include "program/accounts/operation_result.h"
#include "program/accounts/user_operations.h"
#include "program/commands/run_lock.h"
#include "program/commands/target_server.h"
#include "program/commands/test_user_record.h"
#include "program/load/refusal_pause.h"
#include "program/load/strong_password.h"
#include "program/run/local_time.h"
#include "program/run/problem_report.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

// "Test" and the time of day as hhmmss: always ten characters.
std::string TestUserName() { return FormatLocalTime("Test%H%M%S"); }

// The test user's description, which tells it from any other account of its name.
std::string TestUserDescription(const std::string& marker) {
    return "Test - please delete (" + marker + ")";
}

// A plain add, the library's own: it fails with "already exists" for an account of that name,
// however recent, instead of reading it first and taking it for ours. The account is disabled
// from the call that makes it, so that nobody can log on with it, whatever its password.
bool CreateTestUser(const TestUserRecord& record, bool strongPassword, const RetryDecision& retry) {
    UserRecord user;
    user.name = record.name;
    user.comment = TestUserDescription(record.marker);
    for (auto field : {&UserRecord::full_name, &UserRecord::home_dir, &UserRecord::home_dir_drive,
                       &UserRecord::script_path, &UserRecord::profile}) {
        user.*field = "";
    }
    user.password =
        strongPassword ? MakeStrongPassword(glTargetMinPasswordLength, record.name, "") : "";
    user.acct_expires = kNeverExpires;
    user.flags = kLogonScript | kAccountDisabled | kPasswordNeverExpires;
    OperationResult result;
    const CallOutcome create = result.Call(
        CallStep::Create, record.name, "", [&] { return halvern::CreateUser(gsServer, user); },
        retry);
    if (create.status == halvern::kSuccess) return true;
    gsLastError = NetErrorText(create.status);
    LoggedFailure(create,
                  "Failed to create user '" + record.name + "' in the target SAM database: ");
    return false;
}

// Deletes a recorded test user of gsServer that an earlier test left behind, but only while the
// account of that name still carries the record's marker; the record goes once the account is
// gone or is not ours. A target that cannot tell keeps the record for a later test. Returns the
// sentence that says what was removed, also written to the run log, or nothing.
std::optional<std::string> RemoveLeftover(const TestUserRecord& record,
                                          const RetryDecision& retry) {
    OperationResult result;
    UserRecord found;
    const CallOutcome lookup = LookUpUser(result, gsServer, record.name, found, retry);
    if (lookup.status == halvern::kSuccess && found.comment == TestUserDescription(record.marker)) {
        const CallOutcome removal = result.Call(
            CallStep::Delete, record.name, "",
            [&] { return halvern::DeleteUser(gsServer, record.name); }, retry);
        if (LoggedFailure(removal, "Failed to delete user '" + record.name +
                                       "' from the target SAM database: ")) {
            return std::nullopt;
        }
        ForgetTestUser(record);
        const std::string removed =
            "Removed the test user " + record.name + " left by an interrupted run.";
        WriteLog(removed);
        return removed;
    }
    if (lookup.status == halvern::kSuccess || lookup.status == halvern::kUserNotFound) {
        ForgetTestUser(record);
    }
    return std::nullopt;
}

// The recorded leftovers of gsServer removed, in the record's order; what each removal says.
std::vector<std::string> RemoveLeftoverTestUsers() {
    RefusalPause refusalPause(MainWindow());
    std::vector<std::string> removed;
    for (const TestUserRecord& record : ReadTestUserRecords()) {
        if (record.server != gsServer) continue;
        if (auto sentence = RemoveLeftover(record, refusalPause.Decision())) {
            removed.push_back(std::move(*sentence));
        }
    }
    return removed;
}

// The test proper: the test user recorded, added and deleted again.
int32_t AddAndDeleteTestUser(std::string& message, bool strongPassword) {
    const TestUserRecord record = NewTestUserRecord(TestUserName());
    // A signal must not end the process between the add and the delete; a kill still can, and
    // leaves the record behind for the next test.
    const platform::system::DeferredSignals deferred;
    RefusalPause refusalPause(MainWindow());
    const RetryDecision retry = refusalPause.Decision();
    RecordTestUser(record);
    // The delete below only ever removes the account this test created. A failed add keeps the
    // record: the add may have been made all the same, and the next test finds out.
    if (!CreateTestUser(record, strongPassword, retry)) {
        message = "Failed to add test user: " + gsLastError;
        return -1;
    }
    if (RemoveUser(gsServer, record.name, retry)) {
        message = "Added test user " + record.name + "\r\nbut failed to delete :" + gsLastError;
        return -1;
    }
    ForgetTestUser(record);
    message = "Successfully added and removed a test user.";
    return 0;
}

}  // namespace

int32_t TestTarget(std::string& message, bool strongPassword) {
    RemoveLeftoverTestUsers();
    return AddAndDeleteTestUser(message, strongPassword);
}

bool TestCommand() {
    RunWindow& window = MainWindow();
    // The Test command is no part of a run, as it is none in batch mode either: it adds nothing
    // to the log of the run before it, and its outcome and the library's explanations reach the
    // operator in boxes alone.
    CloseLog();
    ForgetShownProblems();
    // A cancel asked for in a run before it is no answer to this test's pauses.
    gbCancel = false;
    window.SetWaitCursor(true);
    std::string message;
    bool passed = false;
    try {
        const RunLock lock;
        if (SetServer()) {
            message = "Unable to establish the PDC name: " + gsLastError;
        } else {
            // No run log says what was removed: the box does, before the test's outcome.
            std::string removed;
            for (const std::string& sentence : RemoveLeftoverTestUsers()) {
                removed += sentence + "\r\n";
            }
            passed = AddAndDeleteTestUser(message, false) == 0;
            message = removed + message;
        }
    } catch (const std::exception& error) {
        // A library that cannot be loaded is reported like any other failed test.
        message = error.what();
    }
    window.SetWaitCursor(false);
    window.ShowMessage(
        {message, kAppTitle, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
    return passed;
}

}  // namespace orvenda

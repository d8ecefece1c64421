#include "program/run/connection_test.h"

#include <exception>
#include <initializer_list>

#include "platform/system/deferred_signals.h"
#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/operation_failure.h"
#include "program/accounts/operation_result.h"
#include "program/accounts/user_operations.h"
#include "program/datafiles/strong_password.h"
#include "program/run/local_time.h"
#include "program/run/problem_report.h"
#include "program/run/run_lock.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "program/run/run_window.h"
#include "program/run/target_server.h"

namespace orvenda {
namespace {

// "Test" and the time of day as hhmmss: always ten characters.
std::string TestUserName() { return FormatLocalTime("Test%H%M%S"); }

// A plain add, the library's own: it fails with "already exists" for an account of that name,
// however recent, instead of reading it first and taking it for ours.
bool CreateTestUser(const std::string& name, bool strongPassword) {
    UserRecord user;
    user.name = name;
    user.comment = "Test - please delete";
    for (auto field : {&UserRecord::full_name, &UserRecord::home_dir, &UserRecord::home_dir_drive,
                       &UserRecord::script_path, &UserRecord::profile}) {
        user.*field = "";
    }
    user.password = strongPassword ? MakeStrongPassword(glTargetMinPasswordLength, name, "") : "";
    user.acct_expires = kNeverExpires;
    user.flags = kLogonScript | kPasswordNeverExpires;
    OperationResult result;
    const CallOutcome create = result.Call(
        CallStep::Create, name, "", [&] { return halvern::CreateUser(gsServer, user); },
        NeverRetry);
    if (create.status == halvern::kSuccess) return true;
    gsLastError = NetErrorText(create.status);
    LoggedFailure(create, "Failed to create user '" + name + "' in the target SAM database: ");
    return false;
}

}  // namespace

int32_t TestTarget(std::string& message, bool strongPassword) {
    const std::string name = TestUserName();
    // A signal must not end the process between the add and the delete.
    const platform::system::DeferredSignals deferred;
    // The delete below only ever removes the account this test created.
    if (!CreateTestUser(name, strongPassword)) {
        message = "Failed to add test user: " + gsLastError;
        return -1;
    }
    if (RemoveUser(gsServer, name)) {
        message = "Added test user " + name + "\r\nbut failed to delete :" + gsLastError;
        return -1;
    }
    message = "Successfully added and removed a test user.";
    return 0;
}

bool TestCommand() {
    RunWindow& window = MainWindow();
    // The Test command is no part of a run, as it is none in batch mode either: it adds nothing
    // to the log of the run before it, and its outcome and the library's explanations reach the
    // operator in boxes alone.
    CloseLog();
    ForgetShownProblems();
    window.SetWaitCursor(true);
    std::string message;
    bool passed = false;
    try {
        const RunLock lock;
        if (SetServer()) {
            message = "Unable to establish the PDC name: " + gsLastError;
        } else {
            passed = TestTarget(message) == 0;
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

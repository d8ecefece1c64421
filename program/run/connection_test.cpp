#include "program/run/connection_test.h"

#include <exception>

#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "program/run/local_time.h"
#include "program/run/problem_report.h"
#include "program/run/run_state.h"
#include "program/run/run_window.h"
#include "program/run/target_server.h"

namespace orvenda {
namespace {

// "Test" and the time of day as hhmmss: always ten characters.
std::string TestUserName() { return FormatLocalTime("Test%H%M%S"); }

bool UserExists(const std::string& name) {
    UserRecord record;
    InitUserRecord(record);
    return halvern::GetUserInfo(gsServer, name, record) == 0;
}

}  // namespace

int32_t TestTarget(std::string& message) {
    const std::string name = TestUserName();
    // Adding with "ignore existing" would report success for an account that is not ours, and
    // the delete would then remove it.
    if (UserExists(name)) {
        message = "Failed to add test user: an account named '" + name +
                  "' already exists and was left as it was. Try the test again.";
        return -1;
    }
    if (AddUser(gsServer, name, "Test - please delete", "", "", false, "", "", "", "", true)) {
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
    ForgetShownProblems();
    window.SetWaitCursor(true);
    std::string message;
    bool passed = false;
    try {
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

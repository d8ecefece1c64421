/*
 * Gives each account test its own world by setting process-wide state: environment variables name
 * the embedded database in a temporary folder, the real library is selected, the log is opened and
 * the last error cleared. The destructor resets the library choice and the plan, so a planned
 * failure does not reach the next test.
 */
#include "tests/accounts/accounts_fixture.h"

#include <stdlib.h>

#include "platform/system/computer_name.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "tests/accounts/stored_password_hash.h"
#include "tests/support/log_file.h"

namespace orvenda::testing {
namespace {

constexpr const char* kPlanVariable = "FLAKY_HALVERN_PLAN";

}  // namespace

AccountsTest::AccountsTest() : server(platform::system::ComputerName()) {
    setenv("ORVENDA_NETAPI", "embedded", 1);
    setenv("ORVENDA_SAM_DB", programFolder_.PathOf("sam.db").c_str(), 1);
    unsetenv(kPlanVariable);
    halvern::SetHalvernLibraryForTesting("");
    OpenLog();
    gsLastError.clear();
}

AccountsTest::~AccountsTest() {
    halvern::SetHalvernLibraryForTesting("");
    unsetenv(kPlanVariable);
    unsetenv("ORVENDA_SAM_DB");
    gsLastError.clear();
}

void AccountsTest::FailAsPlanned(const std::string& plan) {
    setenv(kPlanVariable, plan.c_str(), 1);
    halvern::SetHalvernLibraryForTesting(kFlakyLibraryName);
}

std::string AccountsTest::LogLines() const {
    // The header is cut off by its length, and substr throws if the log is shorter than that.
    return MaskedLog(gsLogFile).substr(LogHeader().size());
}

UserRecord AccountsTest::ReadUser(const std::string& name) {
    UserRecord user;
    InitUserRecord(user);
    EXPECT_EQ(halvern::GetUserInfo(server, name, user), 0) << "reading user " << name;
    return user;
}

std::pair<UserRecord, std::string> AccountsTest::StoredUser(const std::string& name) {
    UserRecord user = ReadUser(name);
    user.password_age = 0;
    return {user, StoredPasswordHash(name)};
}

std::string AccountsTest::StoredPasswordHash(const std::string& name) const {
    // The qualifier reaches the free function, which the member of the same name hides.
    return testing::StoredPasswordHash(programFolder_.PathOf("sam.db"), name);
}

}  // namespace orvenda::testing

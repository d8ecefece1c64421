#include "tests/accounts/accounts_fixture.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <memory>

#include "platform/system/computer_name.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "tests/support/log_file.h"

namespace orvenda::testing {
namespace {

constexpr const char* kPlanVariable = "FLAKY_HALVERN_PLAN";

struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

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
    return MaskedLog(gsLogFile).substr(LogHeader().size());
}

UserRecord AccountsTest::ReadUser(const std::string& name) {
    UserRecord user;
    InitUserRecord(user);
    EXPECT_EQ(halvern::GetUserInfo(server, name, user), 0) << "reading user " << name;
    return user;
}

std::string AccountsTest::StoredPasswordHash(const std::string& name) const {
    sqlite3* opened = nullptr;
    const int openStatus = sqlite3_open_v2(programFolder_.PathOf("sam.db").c_str(), &opened,
                                           SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> database(opened);
    if (openStatus != SQLITE_OK) throw std::runtime_error("cannot open the account database");

    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(database.get(),
                       "SELECT u.password_hash FROM users u JOIN accounts a ON a.rid = u.rid "
                       "WHERE a.name = ?1",
                       -1, &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
    if (!statement) throw std::runtime_error(sqlite3_errmsg(database.get()));
    sqlite3_bind_text(statement.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) throw std::runtime_error("no user " + name);
    const auto* hash = sqlite3_column_text(statement.get(), 0);
    return hash == nullptr ? "" : reinterpret_cast<const char*>(hash);
}

}  // namespace orvenda::testing

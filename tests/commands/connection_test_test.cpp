#include "program/commands/connection_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "program/commands/run_driver.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_fixture.h"
#include "tests/support/scoped_environment.h"

namespace orvenda {
namespace {

using ::testing::ElementsAre;
using testing::FindUser;
using ::testing::HasSubstr;
using testing::MaskedLog;
using testing::ReadFileBytes;
using testing::RunTest;
using testing::ScopedEnvironment;
using testing::TimedLine;
using Calls = std::vector<std::string>;

std::string TestUserNameAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[16];
    std::strftime(name, sizeof name, "Test%H%M%S", &local);
    return name;
}

class ConnectionTest : public RunTest {
  protected:
    ConnectionTest() { gsServer = server; }

    // Someone else's accounts with every name the test user can take from now until a few
    // seconds after this returns, however long making them takes.
    std::vector<std::string> OccupyTestUserNames() const {
        std::vector<std::string> names;
        for (std::time_t next = std::time(nullptr); next < std::time(nullptr) + 3; ++next) {
            names.push_back(TestUserNameAt(next));
            EXPECT_FALSE(AddUser(server, names.back(), "Someone else's", "", "", false, "", "", "",
                                 "", false));
        }
        return names;
    }
};

TEST_F(ConnectionTest, AddsAndRemovesATestUser) {
    std::string message;
    EXPECT_EQ(TestTarget(message), 0);
    EXPECT_EQ(message, "Successfully added and removed a test user.");
    EXPECT_FALSE(FindUser(TestUserNameAt(std::time(nullptr))));
}

TEST_F(ConnectionTest, NeverTouchesAnAccountItDidNotCreate) {
    const std::vector<std::string> names = OccupyTestUserNames();
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    EXPECT_EQ(message, "Failed to add test user: The user account already exists.");
    for (const std::string& name : names) {
        const auto user = FindUser(name);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->fullName, "Someone else's");
    }
}

TEST_F(ConnectionTest, AnAccountMadeAfterALookupIsNotTakenForItsOwn) {
    const std::vector<std::string> names = OccupyTestUserNames();
    // The first look-up finds no such user, as if the account were made the moment after.
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GetUserInfo:2221:after=0:count=1");
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    EXPECT_EQ(message, "Failed to add test user: The user account already exists.");
    for (const std::string& name : names) EXPECT_TRUE(FindUser(name)) << name;
}

TEST_F(ConnectionTest, ARefusedAddGivesTheReason) {
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "CreateUser:5:after=0:count=-1");
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    EXPECT_EQ(message, "Failed to add test user: Access denied.");
}

TEST_F(ConnectionTest, ARefusedDeleteSaysTheUserStays) {
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "DeleteUser:5:after=0:count=-1");
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    const std::string name = message.substr(16, 10);
    EXPECT_EQ(message, "Added test user " + name + "\r\nbut failed to delete :Access denied.");
    EXPECT_TRUE(FindUser(name));
}

// A target short of resources (a database kept busy) gets the pauses the load gives a line.
struct TestRefusalRow {
    const char* name;
    const char* plan;
};

class TestUserRefusalTest : public ConnectionTest,
                            public ::testing::WithParamInterface<TestRefusalRow> {};

TEST_P(TestUserRefusalTest, IsTriedAgainAfterAPauseAsALoadLine) {
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", GetParam().plan);
    std::string message;
    EXPECT_EQ(TestTarget(message), 0) << message;
    EXPECT_THAT(pauses, ElementsAre(2000u, 2000u));
    EXPECT_FALSE(FindUser(TestUserNameAt(std::time(nullptr))));
}

INSTANTIATE_TEST_SUITE_P(Connection, TestUserRefusalTest,
                         ::testing::Values(TestRefusalRow{"Add", "CreateUser:1450:count=2"},
                                           TestRefusalRow{"Delete", "DeleteUser:1450:count=2"}),
                         testing::RowName());

// A test that never got to its delete (killed, or refused) leaves its test user behind: disabled
// from the start, so that nobody can log on with it, and recorded in the state folder, so that
// the next test removes it, and only it.
class LeftTestUserTest : public ConnectionTest {
  protected:
    // The name of the test user a test whose delete was refused left behind.
    std::string LeaveATestUserBehind() {
        halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
        const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "DeleteUser:5:count=1");
        std::string message;
        EXPECT_EQ(TestTarget(message), -1);
        const std::string name = message.substr(16, 10);
        const auto user = FindUser(name);
        EXPECT_NE(
            user.value_or(testing::UserDetails{}).flags & static_cast<uint32_t>(kAccountDisabled),
            0u)
            << "anyone could log on with it: " << message;
        EXPECT_THAT(ReadFileBytes(programFolder.PathOf("Orvenda.TestUser")), HasSubstr(name));
        EXPECT_EQ(std::filesystem::status(programFolder.PathOf("Orvenda.TestUser")).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return name;
    }

    static std::string Removed(const std::string& name) {
        return "Removed the test user " + name + " left by an interrupted run.";
    }
};

TEST_F(LeftTestUserTest, TheNextRunRemovesItAndLogsThat) {
    const std::string name = LeaveATestUserBehind();
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    EXPECT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Completed);
    EXPECT_FALSE(FindUser(name));
    EXPECT_THAT(MaskedLog(gsLogFile), HasSubstr(TimedLine(Removed(name))));
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf("Orvenda.TestUser")));
}

TEST_F(LeftTestUserTest, TheTestCommandRemovesItAndSaysSo) {
    const std::string name = LeaveATestUserBehind();
    window.Answer(MessageAnswer::Ok);
    EXPECT_TRUE(TestCommand());
    EXPECT_EQ(window.messages().back().text,
              Removed(name) + "\r\nSuccessfully added and removed a test user.");
    EXPECT_FALSE(FindUser(name));
}

TEST_F(LeftTestUserTest, AnAccountThatTookItsNameSinceIsNeverRemoved) {
    const std::string name = LeaveATestUserBehind();
    ASSERT_FALSE(RemoveUser(server, name));
    ASSERT_FALSE(AddUser(server, name, "Someone else's", "", "", false, "", "", "", "", false));
    std::string message;
    TestTarget(message);  // fails when it is still the same second: the name is taken
    const auto user = FindUser(name);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->fullName, "Someone else's");
}

// Another target's leftover cannot be checked from here: its record waits for a test there,
// while this test's own record comes and goes beside it.
TEST_F(LeftTestUserTest, ARecordOfAnotherTargetIsKeptForIt) {
    const std::string otherTarget = "\\\\ELSEWHERE\tTest000000\t42\n";
    programFolder.WriteFile("Orvenda.TestUser", otherTarget);
    ASSERT_FALSE(
        AddUser(server, "Test000000", "Someone else's", "", "", false, "", "", "", "", false));
    std::string message;
    EXPECT_EQ(TestTarget(message), 0) << message;
    EXPECT_EQ(ReadFileBytes(programFolder.PathOf("Orvenda.TestUser")), otherTarget);
    EXPECT_TRUE(FindUser("Test000000"));
}

TEST_F(ConnectionTest, TestCommandShowsTheOutcomeUnderTheWaitCursor) {
    window.Answer(MessageAnswer::Ok);
    EXPECT_TRUE(TestCommand());
    EXPECT_EQ(window.calls(),
              (Calls{"WaitCursor on", "WaitCursor off", "ShowMessage SAM Orvenda"}));
    EXPECT_EQ(window.messages()[0].text, "Successfully added and removed a test user.");
    EXPECT_EQ(window.messages()[0].icon, MessageIcon::Information);
}

TEST_F(ConnectionTest, TestCommandReportsAFailedControllerLookup) {
    window.Answer(MessageAnswer::Ok);
    window.Answer(MessageAnswer::Ok);
    window.target = {true, "NO-SUCH-DOMAIN", true};
    EXPECT_FALSE(TestCommand());
    EXPECT_EQ(window.messages().back().text,
              "Unable to establish the PDC name: Could not find domain controller for this "
              "domain.");
}

TEST_F(ConnectionTest, TestCommandReportsAMissingLibrary) {
    window.Answer(MessageAnswer::Ok);
    halvern::SetHalvernLibraryForTesting("libno-such-halvern.so");
    EXPECT_FALSE(TestCommand());
    EXPECT_EQ(window.messages()[0].text,
              "libno-such-halvern.so: cannot open shared object file: No such file or directory");
    EXPECT_EQ(window.calls()[1], "WaitCursor off");
}

// The Test button belongs to no run: the log of the run before it stays as that run left it,
// and the test's outcome and the library's explanation of a failure reach the operator in
// boxes, even when that run could not write its log at all.
class TestCommandAfterARunTest : public ConnectionTest {
  protected:
    static constexpr const char* kProblem = "account database /srv/sam.db: disk I/O error.";

    // A Test whose add the target refuses with an explanation; the boxes it showed.
    std::vector<MessageBoxRequest> RefusedTest() {
        halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
        const std::string plan =
            std::string("CreateUser:2229:after=0:count=-1:problem=") + kProblem;
        const ScopedEnvironment refused("FLAKY_HALVERN_PLAN", plan.c_str());
        const std::size_t before = window.messages().size();
        window.Answer(MessageAnswer::Ok);
        window.Answer(MessageAnswer::Ok);
        EXPECT_FALSE(TestCommand());
        return {window.messages().begin() + static_cast<std::ptrdiff_t>(before),
                window.messages().end()};
    }

    static void ExpectTheTestsOwnOutcome(const std::vector<MessageBoxRequest>& boxes) {
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, kProblem);
        EXPECT_EQ(boxes[1].text, "Failed to add test user: A disk I/O failure occurred.");
    }

    std::string groups = data.WriteFile("groups.txt", "Sales Staff,\r\n");
};

TEST_F(TestCommandAfterARunTest, LeavesTheLogOfTheRunBeforeItUntouched) {
    ASSERT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Completed);
    const std::string log = ReadFileBytes(gsLogFile);
    ExpectTheTestsOwnOutcome(RefusedTest());
    EXPECT_EQ(ReadFileBytes(programFolder.PathOf(kLogFileName)), log);
}

TEST_F(TestCommandAfterARunTest, ShowsItsOutcomeAfterARunThatCouldNotWriteItsLog) {
    std::filesystem::create_directory(programFolder.PathOf(kLogFileName));
    ASSERT_EQ(RunDataLoad(groups, "", "", kActionAddIgnoreExisting, kPasswordNone, true),
              RunResult::Stopped);
    ExpectTheTestsOwnOutcome(RefusedTest());
    EXPECT_TRUE(std::filesystem::is_empty(programFolder.PathOf(kLogFileName)));
}

}  // namespace
}  // namespace orvenda

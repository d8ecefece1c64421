// AddUser, RemoveUser and InitUserRecord on a fresh embedded account database.

#include "program/accounts/user_operations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>

#include "program/accounts/halvern_binding.h"
#include "program/run/run_state.h"
#include "tests/accounts/accounts_fixture.h"
#include "tests/accounts/stored_password_hash.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using testing::AccountsTest;
using testing::TimedLine;

constexpr int32_t kScript = 0x0001;               // UF_SCRIPT
constexpr int32_t kNormalAccount = 0x0200;        // UF_NORMAL_ACCOUNT
constexpr int32_t kAccountDisabled = 0x0002;      // UF_ACCOUNTDISABLE
constexpr int32_t kDontExpirePassword = 0x10000;  // UF_DONT_EXPIRE_PASSWD

// Helpers for two kinds of user: one made through AddUser with recognisable texts, and one made
// directly through the binding with fields that AddUser has no arguments for.
class UserOperationsTest : public AccountsTest {
  protected:
    // Adds `name` with every text field taken from `tag`, as the load pass would.
    OperationResult Add(const std::string& name, const std::string& tag, bool mustChange,
                        bool ignoreExisting) {
        // With tag "a" the user gets "a full", "a description", "Pass.a", "/home/a", "a.cmd" and
        // "/profiles/a". Another tag changes all of these, so a later write with it shows up in
        // any field.
        return AddUser(server, name, tag + " full", tag + " description", "Pass." + tag, mustChange,
                       "/home/" + tag, "H:", tag + ".cmd", "/profiles/" + tag, ignoreExisting);
    }

    // An existing user with every field the update must keep set to something of its own.
    void CreateDetailedUser(const std::string& name) {
        UserRecord user;
        user.name = name;
        user.password = "Old.Pass1";
        user.comment = "old description";
        user.full_name = "Old Name";
        user.usr_comment = "kept comment";
        user.workstations = "PC1,PC2";
        user.home_dir = "/home/old";
        // Without kDontExpirePassword, so an update that applied a new user's flags would be
        // noticed.
        user.flags = kScript | kNormalAccount;
        user.acct_expires = 2000000000;
        // A pattern unlike the unrestricted hours, which have every bit set.
        user.logon_hours.emplace().fill(0xF0);
        ASSERT_EQ(halvern::CreateUser(server, user), halvern::kSuccess);
    }
};

// The expected record is spelled out by hand: 256 spaces in each text field and 255 in every byte
// of the logon hours. The flags go in as 7 and must come out as 7.
TEST(InitUserRecordTest, FillsTheReceiveBuffersAndLeavesTheNumbers) {
    UserRecord user;
    user.flags = 7;
    InitUserRecord(user);
    UserRecord expected;
    for (auto* field : {&expected.name, &expected.password, &expected.home_dir, &expected.comment,
                        &expected.script_path, &expected.full_name, &expected.usr_comment,
                        &expected.workstations, &expected.profile, &expected.home_dir_drive}) {
        *field = std::string(256, ' ');
    }
    expected.logon_hours.emplace().fill(255);
    expected.flags = 7;
    EXPECT_EQ(user, expected);
}

// `flags` holds only the expected state of kScript and kDontExpirePassword; other bits of the
// account are not compared.
struct NewUserRow {
    const char* name;
    bool mustChange;
    int32_t flags;
};
void PrintTo(const NewUserRow& row, std::ostream* out) { *out << row.name; }

class NewUserTest : public UserOperationsTest, public ::testing::WithParamInterface<NewUserRow> {};

// Creates a user through AddUser, then reads it back through the binding, so what is checked is
// what the library stored and not what was sent.
TEST_P(NewUserTest, IsCreatedWithTheFileFieldsAndNoRestrictions) {
    // Success must clear the error of an earlier operation, not merely leave it alone.
    gsLastError = "stale";
    EXPECT_FALSE(Add("alice", "a", GetParam().mustChange, false));
    EXPECT_EQ(gsLastError, "");
    EXPECT_EQ(LogLines(), "");

    UserRecord user;
    InitUserRecord(user);
    user.logon_hours->fill(0);  // so that the hours read show what the library holds
    ASSERT_EQ(halvern::GetUserInfo(server, "alice", user), halvern::kSuccess);
    EXPECT_EQ(user.full_name, "a full");
    EXPECT_EQ(user.comment, "a description");
    EXPECT_EQ(user.home_dir, "/home/a");
    EXPECT_EQ(user.home_dir_drive, "H:");
    EXPECT_EQ(user.script_path, "a.cmd");
    EXPECT_EQ(user.profile, "/profiles/a");
    EXPECT_EQ(user.usr_comment, "");
    EXPECT_EQ(user.workstations, "") << "no workstation restriction";
    EXPECT_EQ(user.logon_hours, BlankLogonHours()) << "no logon-hours restriction";
    EXPECT_EQ(user.acct_expires, -1) << "never expires";
    // The mask leaves out bits such as kNormalAccount, so the row decides only about the two that
    // matter here.
    EXPECT_EQ(user.flags & (kScript | kDontExpirePassword), GetParam().flags);
    EXPECT_NE(StoredPasswordHash("alice"), "");
}

// Having to change the password and a password that never expires exclude each other: true gives
// 0x0001, false gives 0x0001 | 0x10000 = 0x10001.
constexpr NewUserRow kNewUserRows[] = {
    {"MustChangePassword", true, kScript},
    {"NeedNotChangePassword", false, kScript | kDontExpirePassword},
};
INSTANTIATE_TEST_SUITE_P(AddUser, NewUserTest, ::testing::ValuesIn(kNewUserRows),
                         testing::RowName());

// With ignoreExisting set, a user that is found counts as done. The test proves it three ways: by
// the plan that fails later calls, by the recorded calls and by the stored data.
TEST_F(UserOperationsTest, IgnoringAnExistingUserMakesOnlyTheLookup) {
    ASSERT_FALSE(Add("alice", "a", false, false));
    const auto before = StoredUser("alice");

    // after=1 lets the first call, the lookup, through and fails whatever follows with status 5.
    FailAsPlanned("*:5:after=1");  // any call after the lookup would fail, and say so
    gsLastError = "stale";
    // Both the tag and mustChange differ from the first call, so a write of texts, password or
    // flags would change the stored user.
    const OperationResult result = Add("alice", "b", true, true);
    EXPECT_FALSE(result.failed);
    ASSERT_EQ(result.calls.size(), 1u);
    EXPECT_EQ(result.calls[0].step, CallStep::Lookup);
    EXPECT_EQ(result.calls[0].status, halvern::kSuccess);
    EXPECT_EQ(gsLastError, "");
    EXPECT_EQ(LogLines(), "");
    // Lifts the plan so that it cannot interfere with reading the user back.
    FailAsPlanned("");
    EXPECT_EQ(StoredUser("alice"), before);
}

// For an existing user, AddUser replaces the full name, description, home folder, drive, script
// and profile. Password, flags, expiry, hours, workstations and user comment belong to the target
// and stay.
TEST_F(UserOperationsTest, UpdateReplacesTheSixFieldsAndKeepsEverythingElse) {
    CreateDetailedUser("alice");
    const UserRecord before = ReadUser("alice");
    const std::string passwordHash = StoredPasswordHash("alice");

    // The empty arguments count as values: description, home folder and profile are cleared, not
    // skipped. The new password and the mustChange flag are given but must have no effect on a
    // user that exists.
    EXPECT_FALSE(AddUser(server, "alice", "Alice Liddell", "", "New.Pass2", false, "",
                         "K:", "logon.cmd", "", false));
    EXPECT_EQ(LogLines(), "");
    EXPECT_EQ(StoredPasswordHash("alice"), passwordHash) << "the password was sent";

    // Starts from the record read before the update, so every field not assigned below is expected
    // to be unchanged.
    UserRecord expected = before;
    expected.full_name = "Alice Liddell";
    expected.comment = "";
    expected.home_dir = "";
    expected.home_dir_drive = "K:";
    expected.script_path = "logon.cmd";
    expected.profile = "";
    UserRecord after = ReadUser("alice");
    after.password_age = expected.password_age;  // counts on by itself
    EXPECT_EQ(after, expected);
}

TEST_F(UserOperationsTest, RemovingAUserDeletesIt) {
    ASSERT_FALSE(Add("alice", "a", false, false));
    gsLastError = "stale";
    EXPECT_FALSE(RemoveUser(server, "alice"));
    EXPECT_EQ(gsLastError, "");
    EXPECT_EQ(LogLines(), "");
    UserRecord user;
    InitUserRecord(user);
    // Asks the library directly, so the removal is confirmed by the database and not just by the
    // operation's own result.
    EXPECT_EQ(halvern::GetUserInfo(server, "alice", user), halvern::kUserNotFound);
}

// A domain's create is several calls: one stopped between them leaves the account disabled,
// with another password or none. Finishing it gives the account the held password and a new
// user's flags; a user that was never made stays unmade; a target that cannot tell says so.
TEST_F(UserOperationsTest, FinishingAnInterruptedCreateGivesTheAccountItsHeldPassword) {
    UserRecord halfMade;
    halfMade.name = "alice";
    halfMade.password = "Other.Pass1";
    // The state such a stop leaves: disabled, and without kDontExpirePassword.
    halfMade.flags = kScript | kNormalAccount | kAccountDisabled;
    ASSERT_EQ(halvern::CreateUser(server, halfMade), halvern::kSuccess);

    // The answer has three values: true when the account was finished, false when there is no such
    // user, and nullopt when a call failed and the state is unknown.
    EXPECT_EQ(FinishInterruptedCreate(server, "alice", "Held.Pass1", false), true);
    // Checked against the stored hash, since the library gives no password back.
    EXPECT_TRUE(testing::PasswordMatches(std::getenv("ORVENDA_SAM_DB"), "alice", "Held.Pass1"));
    // Of the two bits compared, kAccountDisabled (0x0002) must be gone and kDontExpirePassword
    // (0x10000) must be set, so the masked value is exactly 0x10000.
    EXPECT_EQ(ReadUser("alice").flags & (kAccountDisabled | kDontExpirePassword),
              kDontExpirePassword);
    EXPECT_EQ(FinishInterruptedCreate(server, "ghost", "Held.Pass1", false), false);
    UserRecord ghost;
    InitUserRecord(ghost);
    // The false above must not come with a side effect: no account may have been made for ghost.
    EXPECT_EQ(halvern::GetUserInfo(server, "ghost", ghost), halvern::kUserNotFound);

    // The two plans stop it at different steps: the first at the lookup, the second after a
    // successful lookup, at the write. Neither may be reported as false, which would mean that the
    // user does not exist.
    for (const char* plan : {"GetUserInfo:53", "SetUserInfo:5"}) {
        FailAsPlanned(plan);
        EXPECT_EQ(FinishInterruptedCreate(server, "alice", "Held.Pass2", false), std::nullopt)
            << plan;
    }
    // Only the end of the log is compared: it is the line of the last plan, where the write was
    // refused with status 5.
    EXPECT_TRUE(LogLines().ends_with(
        TimedLine("Failed to finish creating user 'alice' in the target SAM database: Access "
                  "denied.")))
        << LogLines();
}

// A failure: the plan that makes it (empty: none), the operation, and what it leaves.
struct UserFailureRow {
    const char* name;
    // Names the library call that fails and the status it gives, as in "GetUserInfo:5".
    const char* plan;
    // Takes the server as an argument because the table is built before any fixture object exists
    // to supply it.
    std::function<OperationResult(const std::string& server)> operation;
    const char* logLine;
    // The status text alone, without the sentence about the operation that logLine puts before it.
    const char* lastError;
};
void PrintTo(const UserFailureRow& row, std::ostream* out) { *out << row.name; }

class UserFailureTest : public UserOperationsTest,
                        public ::testing::WithParamInterface<UserFailureRow> {};

// alice exists before each operation and ghost does not, so a row picks the path it needs by the
// name it uses. Afterwards both must be as before, whichever of them the operation was about.
TEST_P(UserFailureTest, IsLoggedAndKeptInLastErrorAndChangesNothing) {
    const UserFailureRow& row = GetParam();
    ASSERT_FALSE(Add("alice", "a", false, false));
    const auto alice = StoredUser("alice");
    // Set only after alice has been made and read; an earlier plan could have failed the
    // preparation itself.
    FailAsPlanned(row.plan);

    EXPECT_TRUE(row.operation(server));
    // Compares the whole log, so a failure must write its line once and nothing besides.
    EXPECT_EQ(LogLines(), TimedLine(row.logLine));
    EXPECT_EQ(gsLastError, row.lastError);

    // Without this the planned status would also hit the lookup of ghost below, which has to
    // answer kUserNotFound.
    FailAsPlanned("");
    EXPECT_EQ(StoredUser("alice"), alice);
    UserRecord ghost;
    InitUserRecord(ghost);
    EXPECT_EQ(halvern::GetUserInfo(server, "ghost", ghost), halvern::kUserNotFound);
}

// The plan decides how far an operation gets. A failed GetUserInfo ends it with the general "Add
// User failed" or "Remove User failed"; a failure in a later call names the user and the step.
const UserFailureRow kUserFailureRows[] = {
    {"AddLookupFails", "GetUserInfo:5",
     [](const std::string& server) {
         return AddUser(server, "ghost", "", "", "Pass.1", false, "", "", "", "", false);
     },
     "Add User failed: Access denied.", "Access denied."},
    {"AddLookupOfExistingUserFails", "GetUserInfo:53",
     [](const std::string& server) {
         // ignoreExisting is true here, yet the result is a failure: the flag covers a user that
         // was found, not a lookup that could not be made.
         return AddUser(server, "alice", "", "", "Pass.1", false, "", "", "", "", true);
     },
     "Add User failed: The network path was not found.", "The network path was not found."},
    {"CreateFails", "CreateUser:2245",
     [](const std::string& server) {
         // ghost is not found, which leads on to CreateUser, where the plan answers 2245.
         return AddUser(server, "ghost", "", "", "x", true, "", "", "", "", false);
     },
     "Failed to create user 'ghost' in the target SAM database: The password is shorter than "
     "required.",
     "The password is shorter than required."},
    {"UpdateFails", "SetUserInfo:5",
     [](const std::string& server) {
         // alice is found and ignoreExisting is false, so this reaches SetUserInfo, the call the
         // plan fails.
         return AddUser(server, "alice", "New", "", "", false, "", "", "", "", false);
     },
     "Failed to update user  'alice' in the target SAM database: Access denied.", "Access denied."},
    {"RemoveLookupFails", "GetUserInfo:53",
     [](const std::string& server) { return RemoveUser(server, "alice"); },
     "Remove User failed: The network path was not found.", "The network path was not found."},
    {"DeleteFails", "DeleteUser:2231",
     [](const std::string& server) { return RemoveUser(server, "alice"); },
     "Failed to delete user 'alice' from the target SAM database: Deleting a user with a "
     "session is not allowed.",
     "Deleting a user with a session is not allowed."},
    // Refused in the same words whatever the target answers (a Samba DC: 31).
    {"RemoveBuiltInUser", "DeleteUser:31",
     [](const std::string& server) { return RemoveUser(server, "administrator"); },
     "Failed to delete user 'administrator' from the target SAM database: Cannot perform this "
     "operation on built-in accounts.",
     "Cannot perform this operation on built-in accounts."},
    {"RemoveMissingUser", "", [](const std::string& server) { return RemoveUser(server, "ghost"); },
     "The user 'ghost' does not exist in the target SAM database.",
     "The user name could not be found."},
};
INSTANTIATE_TEST_SUITE_P(UserOperations, UserFailureTest, ::testing::ValuesIn(kUserFailureRows),
                         testing::RowName());

}  // namespace
}  // namespace orvenda

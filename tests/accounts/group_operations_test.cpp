// AddGroup and RemoveGroup on a fresh embedded account database.

#include "program/accounts/group_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "program/accounts/halvern_binding.h"
#include "program/run/run_state.h"
#include "tests/accounts/accounts_fixture.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using testing::AccountsTest;
using testing::TimedLine;

class GroupOperationsTest : public AccountsTest {
  protected:
    // The group as the library reads it with `global`: its status and record.
    std::pair<int32_t, GroupRecord> ReadGroup(int32_t global, const std::string& name) {
        // A blank record for each read, so that nothing carries over; when the status is not 0 the
        // tests look at the status alone.
        GroupRecord group = BlankGroupRecord();
        const int32_t status = halvern::GetGroupInfo(global, server, name, group);
        return {status, group};
    }
};

struct GroupKindRow {
    const char* name;
    int32_t global;
    int32_t otherKind;  // a selector for the other kind of group
};
void PrintTo(const GroupKindRow& row, std::ostream* out) { *out << row.name; }

class GroupKindTest : public GroupOperationsTest,
                      public ::testing::WithParamInterface<GroupKindRow> {};

TEST_P(GroupKindTest, AddsUpdatesAndRemovesTheGroupOfTheKindSelected) {
    const int32_t global = GetParam().global;
    // A result converts to true when the operation failed, so EXPECT_FALSE asks for success here
    // and below.
    EXPECT_FALSE(AddGroup(server, global, "Sales", "Sales staff", false));
    EXPECT_EQ(ReadGroup(global, "Sales"), std::pair(0, GroupRecord{"Sales", "Sales staff"}));
    // The same name under the other selector is not found: the lookup goes by kind as well as
    // name.
    EXPECT_EQ(ReadGroup(GetParam().otherKind, "Sales").first, halvern::kGroupNotFound);

    // The group exists now, so this call updates it; an empty comment replaces the old one rather
    // than meaning "leave it".
    EXPECT_FALSE(AddGroup(server, global, "Sales", "", false));
    EXPECT_EQ(ReadGroup(global, "Sales"), std::pair(0, GroupRecord{"Sales", ""}));

    EXPECT_FALSE(RemoveGroup(server, global, "Sales"));
    EXPECT_EQ(ReadGroup(global, "Sales").first, halvern::kGroupNotFound);
    EXPECT_EQ(LogLines(), "");
}

// Both -1 and 1 select global groups, and 0 selects local ones, so callers may use either form of
// true.
constexpr GroupKindRow kGroupKindRows[] = {
    {"GlobalMinusOne", -1, 0},
    {"GlobalOne", 1, 0},
    {"Local", 0, -1},
};
INSTANTIATE_TEST_SUITE_P(GroupOperations, GroupKindTest, ::testing::ValuesIn(kGroupKindRows),
                         testing::RowName());

TEST_F(GroupOperationsTest, UpdateSendsOnlyTheCommentAndKeepsTheMembers) {
    ASSERT_FALSE(AddGroup(server, halvern::kTrue, "Sales", "old", false));
    UserRecord alice;
    alice.name = "alice";
    ASSERT_EQ(halvern::CreateUser(server, alice), halvern::kSuccess);
    ASSERT_EQ(halvern::GroupAdjustUsers(halvern::kTrue, server, "Sales", "alice"),
              halvern::kSuccess);

    // The differently cased name finds the same group, and the record keeps its first spelling,
    // "Sales".
    EXPECT_FALSE(AddGroup(server, halvern::kTrue, "SALES", "new", false));
    EXPECT_EQ(ReadGroup(halvern::kTrue, "Sales"), std::pair(0, GroupRecord{"Sales", "new"}));
    // Adding alice a second time is the probe: the library refuses because she is still a member,
    // whereas a lost membership would let the call succeed.
    EXPECT_EQ(halvern::GroupAdjustUsers(halvern::kTrue, server, "Sales", "alice"),
              2236);  // NERR_UserInGroup: still a member
}

TEST_F(GroupOperationsTest, IgnoringAnExistingGroupMakesOnlyTheLookup) {
    ASSERT_FALSE(AddGroup(server, 0, "Printers", "Floor 2", false));
    FailAsPlanned("*:5:after=1");  // any call after the lookup would fail, and say so
    // A marker value: it must still be there at the end, which shows that the operation left
    // gsLastError alone.
    gsLastError = "untouched";
    const OperationResult result = AddGroup(server, 0, "Printers", "changed", true);
    EXPECT_FALSE(result.failed);
    ASSERT_EQ(result.calls.size(), 1u) << "a call after the lookup";
    EXPECT_EQ(result.calls[0].step, CallStep::Lookup);
    EXPECT_EQ(LogLines(), "");
    EXPECT_EQ(gsLastError, "untouched");
    // An empty plan lets calls through again, so the read below sees the stored group.
    FailAsPlanned("");
    EXPECT_EQ(ReadGroup(0, "Printers"), std::pair(0, GroupRecord{"Printers", "Floor 2"}));
}

// A failure: the plan that makes it (empty: none), the operation, and the line it logs.
struct GroupFailureRow {
    const char* name;
    const char* plan;
    // The server is a parameter because the rows are built before there is a fixture to take it
    // from.
    std::function<OperationResult(const std::string& server)> operation;
    const char* logLine;
};
void PrintTo(const GroupFailureRow& row, std::ostream* out) { *out << row.name; }

class GroupFailureTest : public GroupOperationsTest,
                         public ::testing::WithParamInterface<GroupFailureRow> {};

TEST_P(GroupFailureTest, IsLoggedAndChangesNothing) {
    const GroupFailureRow& row = GetParam();
    // Sales must exist before the plan is bound: the update and delete rows need to get past the
    // lookup, and the plan could fail this call too.
    ASSERT_FALSE(AddGroup(server, halvern::kTrue, "Sales", "Sales staff", false));
    FailAsPlanned(row.plan);
    gsLastError = "untouched";

    EXPECT_TRUE(row.operation(server));
    EXPECT_EQ(LogLines(), TimedLine(row.logLine));
    EXPECT_EQ(gsLastError, "untouched");

    FailAsPlanned("");
    // Both groups are read after each row, whichever it uses: Sales must be as it was, and Nowhere
    // must not have appeared.
    EXPECT_EQ(ReadGroup(halvern::kTrue, "Sales"),
              std::pair(0, GroupRecord{"Sales", "Sales staff"}));
    EXPECT_EQ(ReadGroup(halvern::kTrue, "Nowhere").first, halvern::kGroupNotFound);
}

// A lookup that fails with 53 logs the operation without a group name; later steps name the group.
// AddGroup on "Nowhere" goes on to create and on "Sales" to update, since the test makes Sales
// alone beforehand.
const GroupFailureRow kGroupFailureRows[] = {
    {"AddLookupFails", "GetGroupInfo:53",
     [](const std::string& server) { return AddGroup(server, -1, "Nowhere", "", false); },
     "Add Group failed: The network path was not found."},
    {"CreateFails", "CreateGroup:5",
     [](const std::string& server) { return AddGroup(server, -1, "Nowhere", "", false); },
     "Failed to create group 'Nowhere' in the target SAM database: Access denied."},
    {"UpdateFails", "SetGroupInfo:5",
     [](const std::string& server) { return AddGroup(server, -1, "Sales", "new", false); },
     "Failed to update group 'Sales' in the target SAM database: Access denied."},
    {"RemoveLookupFails", "GetGroupInfo:53",
     [](const std::string& server) { return RemoveGroup(server, -1, "Sales"); },
     "Remove Group failed: The network path was not found."},
    {"DeleteFails", "DeleteGroup:2234",
     [](const std::string& server) { return RemoveGroup(server, -1, "Sales"); },
     "Failed to delete group 'Sales' from the target SAM database: This operation is not "
     "allowed on this special group."},
    {"RemoveMissingGroup", "",
     [](const std::string& server) { return RemoveGroup(server, -1, "Nowhere"); },
     "The group 'Nowhere' does not exist in the target SAM database."},
    {"RemoveGlobalGroupAsLocal", "",
     [](const std::string& server) { return RemoveGroup(server, 0, "Sales"); },
     "The group 'Sales' does not exist in the target SAM database."},
    {"CreateOverAUserName", "",
     [](const std::string& server) {
         // With no plan, the refusal comes from the library itself: a user already holds the name,
         // which the group lookup does not report. The result is kept while the user is deleted,
         // so the row leaves no account behind.
         UserRecord user;
         user.name = "Nowhere";
         halvern::CreateUser(server, user);
         OperationResult result = AddGroup(server, -1, "Nowhere", "", false);
         halvern::DeleteUser(server, "Nowhere");
         return result;
     },
     "Failed to create group 'Nowhere' in the target SAM database: The user account already "
     "exists."},
};
INSTANTIATE_TEST_SUITE_P(GroupOperations, GroupFailureTest, ::testing::ValuesIn(kGroupFailureRows),
                         testing::RowName());

}  // namespace
}  // namespace orvenda

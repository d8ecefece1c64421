// The eight membership operations on a fresh embedded account database holding the users
// alice and bob, the global groups Sales and Staff, and the local groups Printers and Scanners.

#include "program/accounts/membership_operations.h"

#include <gtest/gtest.h>

#include <ostream>

#include "program/accounts/group_operations.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "program/run/run_state.h"
#include "tests/accounts/accounts_fixture.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using testing::AccountsTest;
using testing::IndentedLine;
using Names = std::vector<std::string>;

// Every operation in one shape; those without a group-kind selector ignore it.
using Operation = OperationResult (*)(const std::string& server, int32_t global,
                                      const std::string& name, const Names& list,
                                      const RetryDecision& retry);

// Starts each test with users and groups that have no memberships yet. They are made through the
// program's own operations, so a failure here points at AddUser or AddGroup. A result converts to
// true when the operation failed, hence EXPECT_FALSE for success.
class MembershipTest : public AccountsTest {
  protected:
    MembershipTest() {
        for (const char* user : {"alice", "bob"}) {
            EXPECT_FALSE(AddUser(server, user, "", "", "", false, "", "", "", "", false));
        }
        for (const char* group : {"Sales", "Staff"}) {
            // kTrue makes a global group and kFalse, below, a local one. The membership operations
            // need the same kind again to find the group.
            EXPECT_FALSE(AddGroup(server, halvern::kTrue, group, "", false));
        }
        for (const char* group : {"Printers", "Scanners"}) {
            EXPECT_FALSE(AddGroup(server, halvern::kFalse, group, "", false));
        }
    }
};

// One pair of matching operations with its arguments and the log lines expected of it. `single` is
// the name on the one side and `list` the names on the many side; which of them are groups depends
// on the operation.
struct MembershipRow {
    const char* name;
    Operation add;
    Operation remove;
    // Selects the group kind: 0 means local, and the rows use both -1 and 1 for global, so any
    // test for exactly 1 would fail here.
    int32_t global;
    const char* single;
    Names list;
    // The lines that adding twice, then removing twice, write the second time.
    Names addAgainLines;
    // In the order of `list`, because the elements are handled one after another and each failure
    // writes its own line.
    Names removeAgainLines;
};
// googletest finds this overload and shows the row's name in a failure instead of dumping its
// bytes.
void PrintTo(const MembershipRow& row, std::ostream* out) { *out << row.name; }

class MembershipRoundTripTest : public MembershipTest,
                                public ::testing::WithParamInterface<MembershipRow> {};

// Each operation runs twice. The first run must succeed in silence; the second must fail for every
// element, which proves that the first one really changed the membership. Removing at the end uses
// the memberships that adding made, so the order of the four calls matters.
TEST_P(MembershipRoundTripTest, AddsAndRemovesThroughTheCallOfTheGroupKind) {
    const MembershipRow& row = GetParam();
    // A marker that no operation would write. These operations report through the log and the
    // result only, and must leave gsLastError alone even when they fail.
    gsLastError = "untouched";
    EXPECT_FALSE(row.add(server, row.global, row.single, row.list, NeverRetry));
    EXPECT_TRUE(row.add(server, row.global, row.single, row.list, NeverRetry)) << "already members";
    EXPECT_FALSE(row.remove(server, row.global, row.single, row.list, NeverRetry));
    EXPECT_TRUE(row.remove(server, row.global, row.single, row.list, NeverRetry))
        << "no longer members";

    // The successful first runs write nothing, so the whole log is the lines of the second add
    // followed by those of the second remove.
    std::string expected;
    for (const auto& line : row.addAgainLines) expected += IndentedLine(line);
    for (const auto& line : row.removeAgainLines) expected += IndentedLine(line);
    EXPECT_EQ(LogLines(), expected);
    EXPECT_EQ(gsLastError, "untouched");
}

// Operations on groups inside local groups take no kind selector. This wrapper drops the argument
// so that they fit the Operation signature; as it captures nothing, it converts to a plain
// function pointer.
constexpr Operation kAddGroupToLocalGroups =
    [](const std::string& server, int32_t, const std::string& name, const Names& list,
       const RetryDecision& retry) { return AddGroupToLocalGroups(server, name, list, retry); };
// Takes the same arguments as its adding counterpart: `name` is the member and `list` holds the
// local groups.
constexpr Operation kRemoveGroupFromLocalGroups = [](const std::string& server, int32_t,
                                                     const std::string& name, const Names& list,
                                                     const RetryDecision& retry) {
    return RemoveGroupFromLocalGroups(server, name, list, retry);
};
// The other way round: here `name` is the one local group and `list` holds the groups that become
// its members.
constexpr Operation kAddGroupsToLocalGroup =
    [](const std::string& server, int32_t, const std::string& name, const Names& list,
       const RetryDecision& retry) { return AddGroupsToLocalGroup(server, name, list, retry); };
// Undoes what kAddGroupsToLocalGroup did, given the same `name` and `list`.
constexpr Operation kRemoveGroupsFromLocalGroup = [](const std::string& server, int32_t,
                                                     const std::string& name, const Names& list,
                                                     const RetryDecision& retry) {
    return RemoveGroupsFromLocalGroup(server, name, list, retry);
};

// Texts of the statuses for a member already in, or not in, a global group (2236, 2237) and a
// local group (1378, 1377).
const std::string kInGlobal = " : The user already belongs to this group.";
const std::string kNotInGlobal = " : The user does not belong to this group.";
const std::string kInLocal = " : The specified account name is already a member of the group.";
const std::string kNotInLocal = " : The specified account name is not a member of the group.";

// The lines are built at start-up from the four status texts above, which must stay defined before
// this table: objects in one file are initialised in the order they appear. Compare the two forms
// of a pair of names: for AddUserToGroups `single` is the user "alice", for AddUsersToGroup it is
// the group "Sales", yet both log "user 'alice' to global group 'Sales'".
const MembershipRow kMembershipRows[] = {
    {"UserToGlobalGroupsMinusOne",
     AddUserToGroups,
     RemoveUserFromGroups,
     -1,
     "alice",
     {"Sales", "Staff"},
     {"Failed to add user 'alice' to global group 'Sales'" + kInGlobal,
      "Failed to add user 'alice' to global group 'Staff'" + kInGlobal},
     {"Failed to remove user 'alice' from global group 'Sales'" + kNotInGlobal,
      "Failed to remove user 'alice' from global group 'Staff'" + kNotInGlobal}},
    {"UserToGlobalGroupsOne",
     AddUserToGroups,
     RemoveUserFromGroups,
     1,
     "alice",
     {"Sales"},
     {"Failed to add user 'alice' to global group 'Sales'" + kInGlobal},
     {"Failed to remove user 'alice' from global group 'Sales'" + kNotInGlobal}},
    {"UserToLocalGroups",
     AddUserToGroups,
     RemoveUserFromGroups,
     0,
     "alice",
     {"Printers", "Scanners"},
     {"Failed to add user 'alice' to local group 'Printers'" + kInLocal,
      "Failed to add user 'alice' to local group 'Scanners'" + kInLocal},
     {"Failed to remove user 'alice' from local group 'Printers'" + kNotInLocal,
      "Failed to remove user 'alice' from local group 'Scanners'" + kNotInLocal}},
    {"UsersToGlobalGroupMinusOne",
     AddUsersToGroup,
     RemoveUsersFromGroup,
     -1,
     "Sales",
     {"alice", "bob"},
     {"Failed to add user 'alice' to global group 'Sales'" + kInGlobal,
      "Failed to add user 'bob' to global group 'Sales'" + kInGlobal},
     {"Failed to remove user 'alice' from global group 'Sales'" + kNotInGlobal,
      "Failed to remove user 'bob' from global group 'Sales'" + kNotInGlobal}},
    {"UsersToGlobalGroupOne",
     AddUsersToGroup,
     RemoveUsersFromGroup,
     1,
     "Sales",
     {"bob"},
     {"Failed to add user 'bob' to global group 'Sales'" + kInGlobal},
     {"Failed to remove user 'bob' from global group 'Sales'" + kNotInGlobal}},
    {"UsersToLocalGroup",
     AddUsersToGroup,
     RemoveUsersFromGroup,
     0,
     "Printers",
     {"alice", "bob"},
     {"Failed to add user 'alice' to local group 'Printers'" + kInLocal,
      "Failed to add user 'bob' to local group 'Printers'" + kInLocal},
     {"Failed to remove user 'alice' from local group 'Printers'" + kNotInLocal,
      "Failed to remove user 'bob' from local group 'Printers'" + kNotInLocal}},
    {"GroupToLocalGroups",
     kAddGroupToLocalGroups,
     kRemoveGroupFromLocalGroups,
     0,
     "Sales",
     {"Printers", "Scanners"},
     {"Failed to add group 'Sales' to local group 'Printers'" + kInLocal,
      "Failed to add group 'Sales' to local group 'Scanners'" + kInLocal},
     {"Failed to remove group 'Sales' from local group 'Printers'" + kNotInLocal,
      "Failed to remove group 'Sales' from local group 'Scanners'" + kNotInLocal}},
    {"GroupsToLocalGroup",
     kAddGroupsToLocalGroup,
     kRemoveGroupsFromLocalGroup,
     0,
     "Printers",
     {"Sales", "Staff"},
     {"Failed to add group 'Sales' to local group 'Printers'" + kInLocal,
      "Failed to add group 'Staff' to local group 'Printers'" + kInLocal},
     {"Failed to remove group 'Sales' from local group 'Printers'" + kNotInLocal,
      "Failed to remove group 'Staff' from local group 'Printers'" + kNotInLocal}},
};
// RowName takes each test's name from its row, so the names have to be unique and usable in an
// identifier.
INSTANTIATE_TEST_SUITE_P(MembershipOperations, MembershipRoundTripTest,
                         ::testing::ValuesIn(kMembershipRows), testing::RowName());

// The failing name stands in the middle on purpose: Sales is added before it, and Staff shows that
// the loop goes on after it. One failed element is enough to make the whole result a failure.
TEST_F(MembershipTest, AFailedElementIsLoggedAndTheRestAreStillTried) {
    EXPECT_TRUE(AddUserToGroups(server, halvern::kTrue, "alice", {"Sales", "Nowhere", "Staff"}));
    EXPECT_EQ(LogLines(), IndentedLine("Failed to add user 'alice' to global group 'Nowhere' : "
                                       "The group name could not be found."));
    // Removing fails for someone who is not a member, so success here proves both memberships
    // without reading them back.
    EXPECT_FALSE(RemoveUserFromGroups(server, halvern::kTrue, "alice", {"Sales", "Staff"}))
        << "both other memberships were made";
}

// An empty list counts as success, whatever the operation and group kind. Nothing is looked up or
// checked first, not even whether the single name exists.
TEST_F(MembershipTest, AnEmptyListMakesNoCall) {
    FailAsPlanned("*:5");  // any call would fail, and say so
    for (const MembershipRow& row : kMembershipRows) {
        // All rows share one loop, so the trace names the row in which an expectation failed.
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.add(server, row.global, row.single, {}, NeverRetry));
        // The result records the library calls made. An empty record rules out a call that was
        // made and then ignored, which the success above would not.
        EXPECT_TRUE(row.add(server, row.global, row.single, {}, NeverRetry).calls.empty());
        EXPECT_TRUE(row.remove(server, row.global, row.single, {}, NeverRetry).calls.empty());
    }
    EXPECT_EQ(LogLines(), "");
}

}  // namespace
}  // namespace orvenda

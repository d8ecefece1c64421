// GroupAdjustUsers and LocalGroupAdjustMembers through the C interface.

#include <gtest/gtest.h>

#include "library/halvern.h"
#include "tests/library/halvern_fixture.h"
#include "tests/library/recording_window.h"

namespace halvern::testing {
namespace {

using Names = std::vector<std::string>;

class MembershipExportsTest : public HalvernTest {
  protected:
    // Runs before each test on its own empty database, so the user and both groups must be made
    // here. The first argument of CreateGroup picks the kind: 1 makes Staff a global group, 0
    // makes Printing a local one.
    void SetUp() override {
        UserToSend alice("alice");
        ASSERT_EQ(CreateUser(server.c_str(), &alice.record), 0);
        ASSERT_EQ(CreateGroup(1, server.c_str(), "Staff", nullptr), 0);
        ASSERT_EQ(CreateGroup(0, server.c_str(), "Printing", nullptr), 0);
    }

    // Uses a new window for each call, so the names are those of this listing alone. The status
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    Names GlobalMembers(const char* group) {
        RecordingWindow window;
        EXPECT_EQ(GetGroupUsers(server.c_str(), group, 1, window.handle()), 0);
        return window.names();
    }

    Names LocalMembers(const char* group) {
        RecordingWindow window;
        EXPECT_EQ(GetLocalGroupMembers(server.c_str(), group, 1, window.handle()), 0);
        return window.names();
    }
};

// The steps build on each other: the second add fails because the first succeeded, and the second
// removal fails because the member is already gone.
TEST_F(MembershipExportsTest, AnyNonzeroSelectorAddsAndZeroRemovesAGlobalGroupMember) {
    EXPECT_EQ(GroupAdjustUsers(-1, server.c_str(), "Staff", "alice"), 0);
    EXPECT_EQ(GlobalMembers("Staff"), Names{"alice"});
    EXPECT_EQ(GroupAdjustUsers(1, server.c_str(), "Staff", "alice"), 2236);  // NERR_UserInGroup
    EXPECT_EQ(GroupAdjustUsers(0, server.c_str(), "Staff", "alice"), 0);
    EXPECT_EQ(GlobalMembers("Staff"), Names{});
    EXPECT_EQ(GroupAdjustUsers(0, server.c_str(), "Staff", "alice"), 2237);  // NotInGroup
    // An unknown group gives 2220 and an unknown user 2221, so a caller can tell which name was
    // wrong.
    EXPECT_EQ(GroupAdjustUsers(1, server.c_str(), "Nowhere", "alice"), 2220);
    EXPECT_EQ(GroupAdjustUsers(1, server.c_str(), "Staff", "nobody"), 2221);
}

TEST_F(MembershipExportsTest, ALocalGroupTakesUsersAndGlobalGroupsByName) {
    EXPECT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "Printing", "alice"), 0);
    // Staff is a global group, yet it is added by the same call and selector as a user.
    EXPECT_EQ(LocalGroupAdjustMembers(-1, server.c_str(), "Printing", "Staff"), 0);
    EXPECT_EQ(LocalMembers("Printing"), (Names{"alice", "Staff"}));
    EXPECT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "Printing", "alice"), 1378);  // in it
    EXPECT_EQ(LocalGroupAdjustMembers(0, server.c_str(), "Printing", "alice"), 0);
    // Removing alice must leave the other member in place.
    EXPECT_EQ(LocalMembers("Printing"), Names{"Staff"});
    EXPECT_EQ(LocalGroupAdjustMembers(0, server.c_str(), "Printing", "alice"), 1377);  // not
    EXPECT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "Printing", "nobody"), 1387);
}

}  // namespace
}  // namespace halvern::testing

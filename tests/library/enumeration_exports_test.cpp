// The enumeration exports through the C interface: names into the caller's list window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "library/halvern.h"
#include "platform/netapi/netapi.h"
#include "tests/library/halvern_fixture.h"
#include "tests/library/recording_window.h"

namespace halvern::testing {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;
using Names = std::vector<std::string>;

// Runs each enumeration export against the fixture's server with a RecordingWindow as the target,
// then compares the names and messages the window received. Tests first create the users, groups
// and memberships they need, and memberships come last because both sides must exist. A list kind
// of 1 is expected to send the list-box message and 0 the combo-box one. Failed calls must leave
// the window without names.
constexpr uint32_t kLbAddString = 384;
// Expected for each name when the list kind is 0.
constexpr uint32_t kCbAddString = 323;

// A group name of 30 characters, so that a few dozen of them fill several 1024-byte pages.
std::string LongGroupName(int number) {
    // The text is 30 characters for numbers up to 9999, as %04d pads 7 to 0007, so with its NUL it
    // takes 31 of the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "Group with a long name no %04d", number);
    return name;
}

// How many pages of 1024 bytes the platform needs for the server's global groups.
int GlobalGroupPages(const std::string& server) {
    int pages = 0;
    uint32_t resume = 0;
    // Starting from ERROR_MORE_DATA makes the loop ask for the first page. From then on, resume
    // carries the position from one call to the next.
    netapi::NET_API_STATUS status = netapi::ERROR_MORE_DATA;
    while (status == netapi::ERROR_MORE_DATA) {
        uint8_t* buffer = nullptr;
        uint32_t read = 0, total = 0;
        status = netapi::NetGroupEnum(server.c_str(), 0, &buffer, 1024, &read, &total, &resume);
        // Each call hands out a new buffer, so it is released before the next call overwrites the
        // pointer.
        netapi::NetApiBufferFree(buffer);
        ++pages;
    }
    // The loop also ends on an error, which would make the count meaningless. This is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_EQ(status, 0u);
    return pages;
}

class EnumerationExportsTest : public HalvernTest {
  protected:
    // A failed ASSERT here returns only from this helper; the calling test is marked as failed but
    // runs on.
    void CreateUserNamed(const char* name) {
        UserToSend user(name);
        ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);
    }
};

TEST_F(EnumerationExportsTest, AThreePageEnumerationAddsEveryNameInOrder) {
    Names created;
    for (int number = 0; number < 60; ++number) {
        created.push_back(LongGroupName(number));
        ASSERT_EQ(CreateGroup(1, server.c_str(), created.back().c_str(), nullptr), 0);
    }
    // Guards the premise of the test: with fewer groups everything could fit in one page, and the
    // listing would prove nothing about going on to the next.
    ASSERT_EQ(GlobalGroupPages(server), 3);

    RecordingWindow window;
    // The first 1 selects global groups, the second the list box.
    EXPECT_EQ(GetAllGroups(1, server.c_str(), 1, window.handle()), 0);
    Names expected = {"Domain Admins", "Domain Users", "Domain Guests"};
    expected.insert(expected.end(), created.begin(), created.end());
    EXPECT_THAT(window.names(), IsSupersetOf(expected));
    // IsSupersetOf would let extra or repeated names pass. The size, 3 built-in groups plus 60
    // created ones, rules them out.
    EXPECT_EQ(window.names().size(), expected.size());
    // Created groups come in the platform's order, which is the order they were made.
    Names listedCreated;
    // Only the created groups are compared in order, so the test does not depend on where the
    // built-in ones appear.
    for (const std::string& name : window.names()) {
        if (name.starts_with("Group with")) listedCreated.push_back(name);
    }
    EXPECT_EQ(listedCreated, created);
    EXPECT_THAT(window.messages(), Each(kLbAddString));
}

TEST_F(EnumerationExportsTest, ZeroListKindFillsAComboBox) {
    CreateUserNamed("alice");
    RecordingWindow window;
    EXPECT_EQ(GetAllUsers(server.c_str(), 0, window.handle()), 0);
    EXPECT_THAT(window.names(), IsSupersetOf({"Administrator", "Guest", "alice"}));
    EXPECT_THAT(window.messages(), Each(kCbAddString));
}

TEST_F(EnumerationExportsTest, LocalGroupsAreListedApartFromGlobalOnes) {
    ASSERT_EQ(CreateGroup(1, server.c_str(), "Staff", nullptr), 0);
    ASSERT_EQ(CreateGroup(0, server.c_str(), "Printing", nullptr), 0);
    RecordingWindow global, local;
    // The selector -1 lists global groups just as 1 does; only 0 asks for local ones.
    EXPECT_EQ(GetAllGroups(-1, server.c_str(), 1, global.handle()), 0);
    EXPECT_EQ(GetAllGroups(0, server.c_str(), 1, local.handle()), 0);
    EXPECT_THAT(global.names(), Contains("Staff"));
    EXPECT_THAT(global.names(), Not(Contains("Printing")));
    EXPECT_THAT(local.names(), IsSupersetOf({"Administrators", "Users", "Guests", "Printing"}));
    EXPECT_THAT(local.names(), Not(Contains("Staff")));
}

TEST_F(EnumerationExportsTest, UserGroupsGlobalAndLocalIncludingIndirect) {
    CreateUserNamed("alice");
    ASSERT_EQ(CreateGroup(1, server.c_str(), "Staff", nullptr), 0);
    ASSERT_EQ(CreateGroup(0, server.c_str(), "Printing", nullptr), 0);
    ASSERT_EQ(CreateGroup(0, server.c_str(), "Scanning", nullptr), 0);
    ASSERT_EQ(GroupAdjustUsers(1, server.c_str(), "Staff", "alice"), 0);
    ASSERT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "Printing", "alice"), 0);
    // Makes alice an indirect member: she is in Staff, and Staff is in Scanning. The local listing
    // must therefore include Scanning although she was never added to it herself.
    ASSERT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "Scanning", "Staff"), 0);

    RecordingWindow global, local;
    EXPECT_EQ(GetUserGroups(1, server.c_str(), "alice", 1, global.handle()), 0);
    EXPECT_EQ(GetUserGroups(0, server.c_str(), "alice", 1, local.handle()), 0);
    // Domain Users is expected although the test never adds alice to it; the membership comes with
    // the new account.
    EXPECT_THAT(global.names(), IsSupersetOf({"Domain Users", "Staff"}));
    EXPECT_THAT(local.names(), IsSupersetOf({"Printing", "Scanning"}));
    EXPECT_THAT(local.names(), Not(Contains("Staff")));
}

// Unlike GetAllGroups, GetUserGroups does not go on to further pages. With 40 names of 30
// characters it returns 234, ERROR_MORE_DATA, and even the names that did fit are withheld, so a
// caller never sees a partial list.
TEST_F(EnumerationExportsTest, UserGroupsThatNeedMoreThanOnePageAddNothing) {
    CreateUserNamed("alice");
    for (int number = 0; number < 40; ++number) {
        const std::string group = LongGroupName(number);
        ASSERT_EQ(CreateGroup(1, server.c_str(), group.c_str(), nullptr), 0);
        ASSERT_EQ(GroupAdjustUsers(1, server.c_str(), group.c_str(), "alice"), 0);
    }
    RecordingWindow window;
    EXPECT_EQ(GetUserGroups(1, server.c_str(), "alice", 1, window.handle()), 234);
    EXPECT_THAT(window.names(), IsEmpty());
}

// All four calls share one window, so the single check at the end covers each of them. 2221 is an
// unknown user, 2220 an unknown group and 53 a server that cannot be found.
TEST_F(EnumerationExportsTest, FailuresComeThroughUnchangedAndAddNothing) {
    RecordingWindow window;
    EXPECT_EQ(GetUserGroups(1, server.c_str(), "nobody", 1, window.handle()), 2221);
    EXPECT_EQ(GetUserGroups(0, server.c_str(), "nobody", 1, window.handle()), 2221);
    EXPECT_EQ(GetGroupUsers(server.c_str(), "Nowhere", 1, window.handle()), 2220);
    EXPECT_EQ(GetAllUsers("\\\\elsewhere", 1, window.handle()), 53);
    EXPECT_THAT(window.names(), IsEmpty());
}

// The status tells how the enumeration went, not whether the names arrived, so a caller cannot
// detect a null window from it. Both list kinds are tried.
TEST_F(EnumerationExportsTest, ANullWindowLosesTheNamesSilently) {
    EXPECT_EQ(GetAllUsers(server.c_str(), 1, nullptr), 0);
    EXPECT_EQ(GetAllGroups(0, server.c_str(), 0, nullptr), 0);
}

class LocalGroupMemberExportsTest : public EnumerationExportsTest {
  protected:
    // Printing gets alice first and Staff second, and tests below rely on that order. If a step
    // fails here, GoogleTest skips the test body.
    void SetUp() override {
        CreateUserNamed("alice");
        ASSERT_EQ(CreateGroup(1, server.c_str(), "Staff", nullptr), 0);
        ASSERT_EQ(CreateGroup(0, server.c_str(), "Printing", nullptr), 0);
        ASSERT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "Printing", "alice"), 0);
        ASSERT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "Printing", "Staff"), 0);
    }
};

TEST_F(LocalGroupMemberExportsTest, MembersByAccountName) {
    RecordingWindow window;
    EXPECT_EQ(GetLocalGroupMembers(server.c_str(), "Printing", 1, window.handle()), 0);
    // Comparing whole vectors checks the order and the absence of further names as well.
    EXPECT_EQ(window.names(), (Names{"alice", "Staff"}));
}

TEST_F(LocalGroupMemberExportsTest, QualifiedNamesCarryTheirKind) {
    RecordingWindow printing;
    EXPECT_EQ(GetLocalGroupMembers2(server.c_str(), "Printing", 1, printing.handle()), 0);
    // This must be fatal, because the next lines index both elements.
    ASSERT_EQ(printing.names().size(), 2u);
    // Only the end is compared, which leaves the qualifier in front of the name open. The last
    // part gives the kind: u for a user, g for a global group, x for a well-known group.
    EXPECT_THAT(printing.names()[0], EndsWith("\\alice\\u"));
    EXPECT_THAT(printing.names()[1], EndsWith("\\Staff\\g"));

    // The built-in Users group holds the well-known NT AUTHORITY\INTERACTIVE.
    RecordingWindow users;
    EXPECT_EQ(GetLocalGroupMembers2(server.c_str(), "Users", 1, users.handle()), 0);
    EXPECT_THAT(users.names(), Contains("NT AUTHORITY\\INTERACTIVE\\x"));
}

TEST_F(LocalGroupMemberExportsTest, OnlyUserMembersAreUsers) {
    RecordingWindow printing;
    EXPECT_EQ(GetLocalGroupUsers(server.c_str(), "Printing", 1, printing.handle()), 0);
    EXPECT_EQ(printing.names(), Names{"alice"});

    ASSERT_EQ(CreateGroup(0, server.c_str(), "GroupsOnly", nullptr), 0);
    ASSERT_EQ(LocalGroupAdjustMembers(1, server.c_str(), "GroupsOnly", "Staff"), 0);
    RecordingWindow groupsOnly;
    // A group without user members is a success with an empty list, not an error.
    EXPECT_EQ(GetLocalGroupUsers(server.c_str(), "GroupsOnly", 1, groupsOnly.handle()), 0);
    EXPECT_THAT(groupsOnly.names(), IsEmpty());
}

TEST_F(LocalGroupMemberExportsTest, AMissingLocalGroupAddsNothing) {
    RecordingWindow window;
    EXPECT_EQ(GetLocalGroupMembers(server.c_str(), "Nowhere", 1, window.handle()), 2220);
    EXPECT_EQ(GetLocalGroupMembers2(server.c_str(), "Nowhere", 1, window.handle()), 2220);
    EXPECT_EQ(GetLocalGroupUsers(server.c_str(), "Nowhere", 1, window.handle()), 2220);
    EXPECT_THAT(window.names(), IsEmpty());
}

}  // namespace
}  // namespace halvern::testing

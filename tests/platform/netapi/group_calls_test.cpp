// Conformance of the global-group calls: NetGroupAdd, NetGroupDel, NetGroupGetInfo,
// NetGroupSetInfo, NetGroupAddUser, NetGroupDelUser, NetGroupEnum, NetGroupGetUsers and
// NetUserGetGroups.

#include <gmock/gmock.h>

#include <string>

#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Runs the global-group calls against a live provider and checks both the status of each call and
// the state it leaves. The tests are parameterised, so the same bodies run once for each entry of
// kProviderFactories. A test first builds its accounts through the fixture's Add helpers, then
// makes the calls under test and reads the result back through an info call or a listing. Raw
// buffers from successful reads are handed to Buffer before their entries are used, and the
// entries' strings stay usable only while that Buffer lives.
class GroupCallsTest : public ProviderTest {
  protected:
    // The group at level 1, as {name, comment}; the status must be 0.
    std::pair<std::string, std::string> GroupInfo1(const char* name) {
        // Stays null if the call fails and sets nothing, which the check on buffer below relies
        // on.
        uint8_t* raw = nullptr;
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can only be used in a
        // function that returns void.
        EXPECT_EQ(provider().NetGroupGetInfo(nullptr, name, 1, &raw), NERR_Success) << name;
        const Buffer buffer(raw);
        if (!buffer) return {};
        const GROUP_INFO_1& info = *EntriesOf<GROUP_INFO_1>(buffer);
        // The pair copies both texts before buffer goes out of scope. Building a std::string needs
        // a non-null pointer, so a provider must return an empty comment as "" and not as null.
        return {info.grpi1_name, info.grpi1_comment};
    }

    NET_API_STATUS SetComment(const char* group, const char* comment) {
        // The name field repeats the group being changed, so a level 1 call carries no second
        // name. The casts only satisfy the non-const fields of the structure.
        const GROUP_INFO_1 info{const_cast<char*>(group), const_cast<char*>(comment)};
        return provider().NetGroupSetInfo(nullptr, group, 1,
                                          reinterpret_cast<const uint8_t*>(&info), nullptr);
    }
};

TEST_P(GroupCallsTest, AddedGroupReadsBackAtBothLevels) {
    ASSERT_EQ(AddGroup("Sales", "Sales staff"), NERR_Success);
    // Level 0 carries a name and nothing else, so the comment has to come from the provider's
    // default.
    const GROUP_INFO_0 bare{const_cast<char*>("Support")};
    ASSERT_EQ(provider().NetGroupAdd(nullptr, 0, reinterpret_cast<const uint8_t*>(&bare), nullptr),
              NERR_Success);
    // A null comment is valid input at level 1 and must read back the same way as no comment at
    // all.
    const GROUP_INFO_1 nullComment{const_cast<char*>("Service"), nullptr};
    ASSERT_EQ(
        provider().NetGroupAdd(nullptr, 1, reinterpret_cast<const uint8_t*>(&nullComment), nullptr),
        NERR_Success);

    // The lookup ignores case, but the answer keeps the spelling given when the group was added.
    EXPECT_EQ(GroupInfo1("SALES"),
              std::make_pair(std::string("Sales"), std::string("Sales staff")));
    EXPECT_EQ(GroupInfo1("Support").second, "");
    EXPECT_EQ(GroupInfo1("Service").second, "");
    uint8_t* raw = nullptr;
    ASSERT_EQ(provider().NetGroupGetInfo(nullptr, "sales", 0, &raw), NERR_Success);
    const Buffer level0(raw);
    EXPECT_STREQ(EntriesOf<GROUP_INFO_0>(level0)->grpi0_name, "Sales");
    // A superset match leaves the order open and lets a provider have further groups of its own.
    EXPECT_THAT(Groups(), IsSupersetOf({"Domain Admins", "Domain Users", "Domain Guests", "Sales",
                                        "Support", "Service"}));
}

TEST_P(GroupCallsTest, SetInfoChangesTheCommentOrTheName) {
    ASSERT_EQ(AddGroup("Sales", "old"), NERR_Success);
    EXPECT_EQ(SetComment("sales", "new"), NERR_Success);
    EXPECT_EQ(GroupInfo1("Sales").second, "new");
    EXPECT_EQ(SetComment("Sales", ""), NERR_Success);
    EXPECT_EQ(GroupInfo1("Sales").second, "");

    // At level 0 the only field is the name, so setting it is a rename.
    const GROUP_INFO_0 rename{const_cast<char*>("Marketing")};
    const auto* buf = reinterpret_cast<const uint8_t*>(&rename);
    EXPECT_EQ(provider().NetGroupSetInfo(nullptr, "Sales", 0, buf, nullptr), NERR_Success);
    EXPECT_THAT(Groups(), Contains("Marketing"));
    EXPECT_THAT(Groups(), Not(Contains("Sales")));
    // The name differs from the built-in group only in case, which still counts as taken.
    const GROUP_INFO_0 taken{const_cast<char*>("domain users")};
    EXPECT_EQ(provider().NetGroupSetInfo(nullptr, "Marketing", 0,
                                         reinterpret_cast<const uint8_t*>(&taken), nullptr),
              NERR_GroupExists);
    // The clash check has to leave out the group being renamed, or a change of case would collide
    // with the group itself.
    const GROUP_INFO_0 caseOnly{const_cast<char*>("MARKETING")};
    EXPECT_EQ(provider().NetGroupSetInfo(nullptr, "Marketing", 0,
                                         reinterpret_cast<const uint8_t*>(&caseOnly), nullptr),
              NERR_Success);
    // The matcher compares strings exactly, so this proves that the stored spelling changed.
    EXPECT_THAT(Groups(), Contains("MARKETING"));
}

// Users, global groups and local groups share one set of names. The status tells which kind of
// account already holds the name, not which kind was being added.
TEST_P(GroupCallsTest, NameHeldByAnyAccountIsTaken) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    EXPECT_EQ(AddGroup("SALES"), NERR_GroupExists);
    EXPECT_EQ(AddGroup("JSmith"), NERR_UserExists);
    EXPECT_EQ(AddGroup("printers"), ERROR_ALIAS_EXISTS);
}

TEST_P(GroupCallsTest, BadNamesAreNotProperlyFormed) {
    // Covers an empty name, one of dots only, two forbidden punctuation marks, a control
    // character, and U+FFFD, the Unicode replacement character, written as its three UTF-8 bytes.
    for (const char* name : {"", "...", "a/b", "a*b", "a\tb", "caf\xEF\xBF\xBD"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AddGroup(name), ERROR_INVALID_ACCOUNT_NAME);
    }
    // The longest accepted name is 256 characters, and one more is refused. The letters differ so
    // that the second name cannot clash with the first.
    EXPECT_EQ(AddGroup(std::string(256, 'g').c_str()), NERR_Success);
    EXPECT_EQ(AddGroup(std::string(257, 'h').c_str()), ERROR_INVALID_ACCOUNT_NAME);
}

TEST_P(GroupCallsTest, MissingGroupIsNotFound) {
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    uint8_t* raw = nullptr;
    // A well-formed structure, so the group name is the only reason for the calls below to fail.
    const GROUP_INFO_1 info{const_cast<char*>("x"), const_cast<char*>("y")};
    const auto* buf = reinterpret_cast<const uint8_t*>(&info);
    for (const char* name : {"Nobody", "Printers"}) {  // a local group is not a global group
        SCOPED_TRACE(name);
        EXPECT_EQ(provider().NetGroupGetInfo(nullptr, name, 1, &raw), NERR_GroupNotFound);
        EXPECT_EQ(provider().NetGroupSetInfo(nullptr, name, 1, buf, nullptr), NERR_GroupNotFound);
        EXPECT_EQ(provider().NetGroupDel(nullptr, name), NERR_GroupNotFound);
        // Guest is an existing user, which leaves the group as the only name that cannot be found.
        EXPECT_EQ(provider().NetGroupAddUser(nullptr, name, "Guest"), NERR_GroupNotFound);
        uint32_t read = 0;
        uint32_t total = 0;
        EXPECT_EQ(provider().NetGroupGetUsers(nullptr, name, 0, &raw, MAX_PREFERRED_LENGTH, &read,
                                              &total, nullptr),
                  NERR_GroupNotFound);
    }
}

TEST_P(GroupCallsTest, DeletedGroupLeavesItsMembers) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    ASSERT_EQ(provider().NetGroupAddUser(nullptr, "Sales", "jsmith"), NERR_Success);
    // Gives the group a membership of its own, so that the deletion has to clear links in both
    // directions: users in Sales, and Sales in Users.
    ASSERT_EQ(AddLocalGroupMember("Users", "Sales"), NERR_Success);
    ASSERT_EQ(provider().NetGroupDel(nullptr, "sales"), NERR_Success);
    EXPECT_THAT(Groups(), Not(Contains("Sales")));
    // The user outlives the group and keeps Domain Users, which it was given when it was added.
    EXPECT_THAT(UserGroups("jsmith"), ElementsAre("Domain Users"));
    EXPECT_THAT(LocalGroupMembers("Users"), Not(Contains(InDomain("Sales"))));
}

TEST_P(GroupCallsTest, BuiltInGroupsCannotBeDeleted) {
    for (const char* name : {"Domain Admins", "Domain Users", "Domain Guests"}) {
        EXPECT_EQ(provider().NetGroupDel(nullptr, name), ERROR_SPECIAL_ACCOUNT) << name;
    }
}

// Walks one membership through joining, joining again, leaving and leaving again. Unknown names
// and names of the wrong kind are tried along the way and must not disturb it.
TEST_P(GroupCallsTest, MembershipStatuses) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    EXPECT_EQ(provider().NetGroupAddUser(nullptr, "Sales", "JSMITH"), NERR_Success);
    // Both names differ in case from the previous call, yet they mean the same group and the same
    // user.
    EXPECT_EQ(provider().NetGroupAddUser(nullptr, "sales", "jsmith"), NERR_UserInGroup);
    EXPECT_EQ(provider().NetGroupAddUser(nullptr, "Sales", "nobody"), NERR_UserNotFound);
    // The name exists but belongs to a group, so the status differs from that of an unknown name.
    // Global groups take only users here.
    EXPECT_EQ(provider().NetGroupAddUser(nullptr, "Sales", "Domain Users"), ERROR_INVALID_MEMBER);
    EXPECT_EQ(provider().NetGroupAddUser(nullptr, "Sales", "Printers"), ERROR_INVALID_MEMBER);
    // The listing shows the account's own spelling, not the JSMITH used to add it.
    EXPECT_THAT(GroupUsers("Sales"), ElementsAre("jsmith"));
    EXPECT_THAT(UserGroups("jsmith"), ElementsAre("Domain Users", "Sales"));

    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Sales", "jsmith"), NERR_Success);
    // The user exists but has already left, which is a different status from a user that does not
    // exist.
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Sales", "jsmith"), NERR_UserNotInGroup);
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Sales", "nobody"), NERR_UserNotFound);
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Nowhere", "jsmith"), NERR_GroupNotFound);
    EXPECT_THAT(GroupUsers("Sales"), ElementsAre());
}

// Domain Users is a new user's primary group, and a user cannot be taken out of its primary group.
TEST_P(GroupCallsTest, UserStaysInItsPrimaryGroup) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Domain Users", "jsmith"),
              ERROR_MEMBERS_PRIMARY_GROUP);
    EXPECT_THAT(UserGroups("jsmith"), ElementsAre("Domain Users"));
}

TEST_P(GroupCallsTest, PrimaryGroupMustBeOneOfTheUsersGroups) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    // The group's RID comes from a member listing's SID: its last part.
    ASSERT_EQ(AddLocalGroupMember("Users", "Sales"), NERR_Success);
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    ASSERT_EQ(provider().NetLocalGroupGetMembers(nullptr, "Users", 1, &raw, MAX_PREFERRED_LENGTH,
                                                 &read, &total, nullptr),
              NERR_Success);
    const Buffer members(raw);
    // Zero marks that Sales was not seen in the listing. The assertion after the loop stops the
    // test before such a value is used as a RID.
    uint32_t salesRid = 0;
    for (uint32_t i = 0; i < read; ++i) {
        const LOCALGROUP_MEMBERS_INFO_1& member = EntriesOf<LOCALGROUP_MEMBERS_INFO_1>(members)[i];
        const std::string sid = member.lgrmi1_sid;
        if (std::string(member.lgrmi1_name) == "Sales") {
            // Takes the digits after the last dash: a SID ending in "-1105" gives the substring
            // "1105" and the RID 1105.
            salesRid = static_cast<uint32_t>(std::stoul(sid.substr(sid.rfind('-') + 1)));
        }
    }
    ASSERT_NE(salesRid, 0u);

    USER_INFO_3 change = NewUserInfo("jsmith", nullptr);
    // Points at change itself, so the later edits of the primary group field reach each call
    // through this same pointer.
    const auto* buf = reinterpret_cast<const uint8_t*>(&change);
    // Uses the user's own RID, which exists in the domain but names no group. The number is copied
    // out before the temporary buffer is released at the end of the statement.
    change.usri3_primary_group_id = EntriesOf<USER_INFO_3>(UserInfo3("jsmith"))->usri3_user_id;
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "jsmith", 3, buf, nullptr), NERR_GroupNotFound)
        << "a user is not a group";
    change.usri3_primary_group_id = salesRid;
    // Sales is a real group, but jsmith has not joined it yet. The same request succeeds once the
    // membership is added.
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "jsmith", 3, buf, nullptr), NERR_UserNotInGroup);
    ASSERT_EQ(provider().NetGroupAddUser(nullptr, "Sales", "jsmith"), NERR_Success);
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "jsmith", 3, buf, nullptr), NERR_Success);
    EXPECT_EQ(EntriesOf<USER_INFO_3>(UserInfo3("jsmith"))->usri3_primary_group_id, salesRid);

    // Domain Users can be left now because it is no longer the primary group. The protection has
    // moved to Sales.
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Domain Users", "jsmith"), NERR_Success);
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Sales", "jsmith"), ERROR_MEMBERS_PRIMARY_GROUP);
    // Deleting a group is normally allowed while it has members, but not while it is the primary
    // group of one.
    EXPECT_EQ(provider().NetGroupDel(nullptr, "Sales"), ERROR_MEMBERS_PRIMARY_GROUP);
}

TEST_P(GroupCallsTest, GroupUsersPageThroughEveryMember) {
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    std::vector<std::string> expected;
    // Single-digit suffixes keep each name at seven characters, so all entries have the same size.
    for (int i = 0; i < 9; ++i) {
        expected.push_back("seller" + std::to_string(i));
        ASSERT_EQ(AddUser(expected.back().c_str(), ""), NERR_Success);
        ASSERT_EQ(provider().NetGroupAddUser(nullptr, "Sales", expected.back().c_str()),
                  NERR_Success);
    }
    // Each entry is an 8-byte pointer plus "seller0" and its terminator, 16 bytes in all. Three
    // take 48 of the 60 bytes and a fourth would need 64, so nine members fill three pages.
    const Enumeration pages = EnumerateAll<GROUP_USERS_INFO_0>(
        60,  // three entries of 8 + 8 bytes per page
        [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
            return provider().NetGroupGetUsers(nullptr, "Sales", 0, b, p, r, t, h);
        },
        [](const GROUP_USERS_INFO_0& e) { return std::string(e.grui0_name); });
    // The last full page already reports success, because nothing remains after it.
    EXPECT_THAT(pages.statuses, ElementsAre(ERROR_MORE_DATA, ERROR_MORE_DATA, NERR_Success));
    EXPECT_THAT(pages.names, ElementsAreArray(expected)) << "in the order they joined";
}

TEST_P(GroupCallsTest, GroupEnumerationPagesAtLevel1) {
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        ASSERT_EQ(AddGroup(name, "a comment of some length"), NERR_Success);
    }
    // Entries take 16 bytes and their texts: 70 and 46 bytes for Domain Admins and Domain
    // Users, 48 for Domain Guests, 46 or 47 for the new ones.
    const Enumeration pages = EnumerateAll<GROUP_INFO_1>(
        150,
        [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
            return provider().NetGroupEnum(nullptr, 1, b, p, r, t, h);
        },
        [](const GROUP_INFO_1& e) { return std::string(e.grpi1_name) + "|" + e.grpi1_comment; });
    EXPECT_THAT(pages.statuses, ElementsAre(ERROR_MORE_DATA, ERROR_MORE_DATA, NERR_Success));
    // Three built-in groups and the four added here. An entry lost or repeated at a page boundary
    // would change the count.
    EXPECT_EQ(pages.names.size(), 7u);
    EXPECT_THAT(pages.names, Contains("Delta|a comment of some length"));
    EXPECT_THAT(pages.names, Contains("Domain Users|All domain users"));
}

// Forty groups of 30-character names need about 1,600 bytes: more than Halvern's 1,024.
TEST_P(GroupCallsTest, UserGroupsThatDoNotFitGiveMoreData) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    for (int i = 0; i < 40; ++i) {
        // Starting at 100000000 keeps nine digits in each number, so each name is 21 + 9 = 30
        // characters long.
        const std::string name = "Project group number " + std::to_string(100000000 + i);
        ASSERT_EQ(AddGroup(name.c_str()), NERR_Success);
        ASSERT_EQ(provider().NetGroupAddUser(nullptr, name.c_str(), "jsmith"), NERR_Success);
    }
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    // This call has no resume handle, so a short answer cannot be continued, only asked for again
    // with more room.
    EXPECT_EQ(provider().NetUserGetGroups(nullptr, "jsmith", 0, &raw, 1024, &read, &total),
              ERROR_MORE_DATA);
    const Buffer part(raw);
    // The total counts what exists, not what fitted: forty project groups plus Domain Users.
    EXPECT_EQ(total, 41u);
    // Only the bounds are checked, so the exact number of entries that fit is left to the
    // provider.
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, total);
    EXPECT_STREQ(EntriesOf<GROUP_USERS_INFO_0>(part)[0].grui0_name, "Domain Users");
    EXPECT_EQ(UserGroups("jsmith").size(), 41u);
    EXPECT_EQ(provider().NetUserGetGroups(nullptr, "nobody", 0, &raw, 1024, &read, &total),
              NERR_UserNotFound);
}

TEST_P(GroupCallsTest, UnsupportedLevelsAndMissingBuffers) {
    // The structure has the level 1 layout, so a provider must refuse level 2 before reading the
    // buffer as anything larger.
    const GROUP_INFO_1 info{const_cast<char*>("Sales"), const_cast<char*>("")};
    const auto* buf = reinterpret_cast<const uint8_t*>(&info);
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    EXPECT_EQ(provider().NetGroupAdd(nullptr, 2, buf, nullptr), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetGroupGetInfo(nullptr, "Domain Users", 2, &raw), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetGroupSetInfo(nullptr, "Domain Users", 2, buf, nullptr),
              ERROR_INVALID_LEVEL);
    EXPECT_EQ(
        provider().NetGroupEnum(nullptr, 2, &raw, MAX_PREFERRED_LENGTH, &read, &total, nullptr),
        ERROR_INVALID_LEVEL);
    // Level 1 is valid for the group info calls but not for this listing, nor for the user's
    // groups below.
    EXPECT_EQ(provider().NetGroupGetUsers(nullptr, "Domain Users", 1, &raw, MAX_PREFERRED_LENGTH,
                                          &read, &total, nullptr),
              ERROR_INVALID_LEVEL);
    EXPECT_EQ(
        provider().NetUserGetGroups(nullptr, "Guest", 1, &raw, MAX_PREFERRED_LENGTH, &read, &total),
        ERROR_INVALID_LEVEL);
    // From here on the levels are valid and one required pointer is null in each call: the input
    // buffer, the output buffer, the user name, then the entry count.
    EXPECT_EQ(provider().NetGroupAdd(nullptr, 1, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(provider().NetGroupGetInfo(nullptr, "Domain Users", 1, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(provider().NetGroupAddUser(nullptr, "Domain Users", nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(
        provider().NetGroupEnum(nullptr, 0, &raw, MAX_PREFERRED_LENGTH, nullptr, &total, nullptr),
        ERROR_INVALID_PARAMETER);
}

// A parameterised suite runs only through an instantiation like this one, which makes a copy of
// each test for each provider factory.
INSTANTIATE_TEST_SUITE_P(Providers, GroupCallsTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

}  // namespace
}  // namespace netapi::testing

// Conformance of the local-group calls: NetLocalGroupAdd, NetLocalGroupDel,
// NetLocalGroupGetInfo, NetLocalGroupSetInfo, NetLocalGroupEnum, the member calls and
// NetUserGetLocalGroups.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::StartsWith;

// Runs the local-group calls and their member calls against each provider factory, checking
// statuses and the state left behind. Tests set up accounts through the base fixture and then act
// on members by name or by SID. MembersOf copies a level 1 listing into Member values, SidOf
// searches that copy, and ChangeBySid feeds a SID found this way back into an add or a delete. The
// local groups' own rules are covered too: which principals they hold, all-or-nothing member
// changes, and an administrator who must remain.
struct Member {
    std::string sid;
    // Holds a SidType value, widened to the integer type that the listing uses.
    uint32_t use;
    // The account name alone, as level 1 gives it. The domain or authority prefix appears only in
    // the qualified names of levels 2 and 3.
    std::string name;

    // Lets a test compare a whole member in one EXPECT_EQ.
    bool operator==(const Member&) const = default;
};

class LocalGroupCallsTest : public ProviderTest {
  protected:
    // The members at level 1 (the status must be 0).
    std::vector<Member> MembersOf(const char* group) {
        uint8_t* raw = nullptr;
        // Starting at zero means that a failed call which sets nothing yields an empty list
        // instead of a walk over a null buffer.
        uint32_t read = 0;
        uint32_t total = 0;
        EXPECT_EQ(provider().NetLocalGroupGetMembers(nullptr, group, 1, &raw, MAX_PREFERRED_LENGTH,
                                                     &read, &total, nullptr),
                  NERR_Success);
        const Buffer buffer(raw);
        std::vector<Member> members;
        for (uint32_t i = 0; i < read; ++i) {
            const LOCALGROUP_MEMBERS_INFO_1& e = EntriesOf<LOCALGROUP_MEMBERS_INFO_1>(buffer)[i];
            // The entry's pointers lead into the buffer, so the texts are copied into strings that
            // outlive it.
            members.push_back({e.lgrmi1_sid, e.lgrmi1_sidusage, e.lgrmi1_name});
        }
        return members;
    }

    std::string SidOf(const char* group, const std::string& name) {
        for (const Member& member : MembersOf(group)) {
            // The match is exact, so pass the account's stored spelling without a domain.
            if (member.name == name) return member.sid;
        }
        // Records a failure without stopping the test, since this function has to return a value.
        // The caller goes on with an empty SID.
        ADD_FAILURE() << name << " is not in " << group;
        return {};
    }

    NET_API_STATUS ChangeBySid(bool add, const char* group, const std::string& sid) {
        // Level 0 identifies a member by its SID alone. The entry borrows the text of sid, which
        // stays alive for the whole call.
        const LOCALGROUP_MEMBERS_INFO_0 entry{const_cast<char*>(sid.c_str())};
        const auto* buf = reinterpret_cast<const uint8_t*>(&entry);
        return add ? provider().NetLocalGroupAddMembers(nullptr, group, 0, buf, 1)
                   : provider().NetLocalGroupDelMembers(nullptr, group, 0, buf, 1);
    }
};

TEST_P(LocalGroupCallsTest, AddedLocalGroupReadsBackAndIsRenamed) {
    ASSERT_EQ(AddLocalGroup("Printers", "May print"), NERR_Success);
    uint8_t* raw = nullptr;
    ASSERT_EQ(provider().NetLocalGroupGetInfo(nullptr, "PRINTERS", 1, &raw), NERR_Success);
    Buffer buffer(raw);
    EXPECT_STREQ(EntriesOf<LOCALGROUP_INFO_1>(buffer)->lgrpi1_name, "Printers");
    EXPECT_STREQ(EntriesOf<LOCALGROUP_INFO_1>(buffer)->lgrpi1_comment, "May print");

    // At level 1 only the comment is applied. The rename below still finds the group as Printers,
    // which shows that the name in this structure had no effect.
    const LOCALGROUP_INFO_1 comment{const_cast<char*>("ignored"), const_cast<char*>("")};
    ASSERT_EQ(provider().NetLocalGroupSetInfo(nullptr, "printers", 1,
                                              reinterpret_cast<const uint8_t*>(&comment), nullptr),
              NERR_Success);
    const LOCALGROUP_INFO_0 rename{const_cast<char*>("Plotters")};
    ASSERT_EQ(provider().NetLocalGroupSetInfo(nullptr, "Printers", 0,
                                              reinterpret_cast<const uint8_t*>(&rename), nullptr),
              NERR_Success);
    ASSERT_EQ(provider().NetLocalGroupGetInfo(nullptr, "Plotters", 1, &raw), NERR_Success);
    // Replaces the first buffer with the new one, so pointers taken from the earlier answer must
    // not be used after this.
    buffer.reset(raw);
    // The comment emptied before the rename is still empty under the new name.
    EXPECT_STREQ(EntriesOf<LOCALGROUP_INFO_1>(buffer)->lgrpi1_comment, "");
    // An exact, ordered match: the three built-in groups come first, then the renamed one, with no
    // trace of Printers.
    EXPECT_THAT(LocalGroups(), ElementsAre("Administrators", "Users", "Guests", "Plotters"));
    EXPECT_EQ(provider().NetLocalGroupDel(nullptr, "plotters"), NERR_Success);
    EXPECT_THAT(LocalGroups(), Not(Contains("Plotters")));
}

TEST_P(LocalGroupCallsTest, NameStatuses) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    // As with global groups, the status follows the kind of account that holds the name, and case
    // makes no difference.
    EXPECT_EQ(AddLocalGroup("PRINTERS"), ERROR_ALIAS_EXISTS);
    EXPECT_EQ(AddLocalGroup("Users"), ERROR_ALIAS_EXISTS);
    EXPECT_EQ(AddLocalGroup("jsmith"), NERR_UserExists);
    EXPECT_EQ(AddLocalGroup("sales"), NERR_GroupExists);
    EXPECT_EQ(AddLocalGroup("a<b"), ERROR_INVALID_ACCOUNT_NAME);
    EXPECT_EQ(AddLocalGroup("\xEF\xBF\xBD"), ERROR_INVALID_ACCOUNT_NAME);
}

TEST_P(LocalGroupCallsTest, MissingLocalGroupIsNotFound) {
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    const LOCALGROUP_INFO_1 info{const_cast<char*>("x"), const_cast<char*>("y")};
    // The second name exists but as the wrong kind of group, and must be answered exactly like an
    // unknown one.
    for (const char* name : {"Nowhere", "Domain Users"}) {  // a global group is not local
        SCOPED_TRACE(name);
        EXPECT_EQ(provider().NetLocalGroupGetInfo(nullptr, name, 1, &raw), NERR_GroupNotFound);
        EXPECT_EQ(provider().NetLocalGroupSetInfo(nullptr, name, 1,
                                                  reinterpret_cast<const uint8_t*>(&info), nullptr),
                  NERR_GroupNotFound);
        EXPECT_EQ(provider().NetLocalGroupDel(nullptr, name), NERR_GroupNotFound);
        // Guest is a real user, so only the group name can cause the refusal.
        EXPECT_EQ(AddLocalGroupMember(name, "Guest"), NERR_GroupNotFound);
        if (listsLocalGroupMembers()) {
            EXPECT_EQ(provider().NetLocalGroupGetMembers(
                          nullptr, name, 0, &raw, MAX_PREFERRED_LENGTH, &read, &total, nullptr),
                      NERR_GroupNotFound);
        }
    }
}

TEST_P(LocalGroupCallsTest, BuiltInLocalGroupsCannotBeDeleted) {
    for (const char* name : {"Administrators", "Users", "Guests"}) {
        EXPECT_EQ(provider().NetLocalGroupDel(nullptr, name), ERROR_SPECIAL_ACCOUNT) << name;
    }
}

TEST_P(LocalGroupCallsTest, HoldsUsersGlobalGroupsAndWellKnownPrincipals) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    // The four additions name their members in different ways: a bare name in another case, a
    // domain-qualified name, a name qualified by NT AUTHORITY, and a bare well-known name.
    EXPECT_EQ(AddLocalGroupMember("Printers", "JSMITH"), NERR_Success);
    EXPECT_EQ(AddLocalGroupMember("Printers", InDomain("sales").c_str()), NERR_Success);
    EXPECT_EQ(AddLocalGroupMember("Printers", "NT AUTHORITY\\Authenticated Users"), NERR_Success);
    EXPECT_EQ(AddLocalGroupMember("Printers", "everyone"), NERR_Success);
    // The listing gives stored spellings in the order of joining. Everyone is shown without a
    // prefix, unlike Authenticated Users.
    EXPECT_THAT(LocalGroupMembers("Printers"),
                ElementsAre(InDomain("jsmith"), InDomain("Sales"),
                            "NT AUTHORITY\\Authenticated Users", "Everyone"));
    const std::vector<Member> members = MembersOf("Printers");
    // Fatal on purpose, because the lines below index the vector without a further check.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].use, static_cast<uint32_t>(SidTypeUser));
    EXPECT_EQ(members[1].use, static_cast<uint32_t>(SidTypeGroup));
    // Well-known principals have fixed SIDs, so the whole entry can be compared. The outer
    // parentheses keep the preprocessor from splitting the braces at their commas.
    EXPECT_EQ(members[2], (Member{"S-1-5-11", SidTypeWellKnownGroup, "Authenticated Users"}));
    EXPECT_EQ(members[3], (Member{"S-1-1-0", SidTypeWellKnownGroup, "Everyone"}));
    // The rest of the SID depends on the domain, so only the prefix shared by domain accounts is
    // checked.
    EXPECT_THAT(members[0].sid, StartsWith("S-1-5-21-"));
}

TEST_P(LocalGroupCallsTest, MemberStatuses) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    EXPECT_EQ(AddLocalGroupMember("Printers", "jsmith"), NERR_Success);
    EXPECT_EQ(AddLocalGroupMember("Printers", "jsmith"), ERROR_MEMBER_IN_ALIAS);
    EXPECT_EQ(AddLocalGroupMember("Printers", "nobody"), ERROR_NO_SUCH_MEMBER);
    // jsmith exists, but not in the domain or authority named here, so the prefix must be honoured
    // and not dropped.
    EXPECT_EQ(AddLocalGroupMember("Printers", "OTHERDOMAIN\\jsmith"), ERROR_NO_SUCH_MEMBER);
    EXPECT_EQ(AddLocalGroupMember("Printers", "BUILTIN\\jsmith"), ERROR_NO_SUCH_MEMBER);
    // A local group cannot be a member of another one. The name is known, hence a status other
    // than the one for unknown names.
    EXPECT_EQ(AddLocalGroupMember("Printers", "Users"), ERROR_INVALID_MEMBER);
    EXPECT_EQ(AddLocalGroupMember("Printers", "BUILTIN\\Guests"), ERROR_INVALID_MEMBER);
    // Guest exists but never joined, while the next name does not exist at all. The two cases have
    // separate statuses.
    EXPECT_EQ(DeleteLocalGroupMember("Printers", "Guest"), ERROR_MEMBER_NOT_IN_ALIAS);
    EXPECT_EQ(DeleteLocalGroupMember("Printers", "nobody"), ERROR_NO_SUCH_MEMBER);
    EXPECT_EQ(DeleteLocalGroupMember("Printers", InDomain("JSmith").c_str()), NERR_Success);
    EXPECT_THAT(LocalGroupMembers("Printers"), ElementsAre());
}

TEST_P(LocalGroupCallsTest, MembersByTheirSids) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    // This membership serves only to make the user's SID visible in a listing, from which SidOf
    // reads it.
    ASSERT_EQ(AddLocalGroupMember("Guests", "jsmith"), NERR_Success);
    const std::string sid = SidOf("Guests", "jsmith");
    EXPECT_EQ(ChangeBySid(true, "Printers", sid), NERR_Success);
    EXPECT_EQ(ChangeBySid(true, "Printers", "S-1-5-4"), NERR_Success);
    // Members added by SID are listed by name, so the provider has to resolve both the domain SID
    // and the well-known one.
    EXPECT_THAT(LocalGroupMembers("Printers"),
                ElementsAre(InDomain("jsmith"), "NT AUTHORITY\\INTERACTIVE"));
    EXPECT_EQ(ChangeBySid(true, "Printers", "S-1-5-32-544"), ERROR_INVALID_MEMBER)
        << "Administrators is a local group";
    // The BUILTIN prefix is valid, but no group has this last part.
    EXPECT_EQ(ChangeBySid(true, "Printers", "S-1-5-32-999"), ERROR_NO_SUCH_MEMBER);
    // Keeps the domain part and swaps the RID: "S-1-5-21-1-2-3-1105" would become
    // "S-1-5-21-1-2-3-999999", an unused account in the right domain.
    EXPECT_EQ(ChangeBySid(true, "Printers", sid.substr(0, sid.rfind('-')) + "-999999"),
              ERROR_NO_SUCH_MEMBER);
    EXPECT_EQ(ChangeBySid(true, "Printers", "S-1-5-21-1-2-3-1000"), ERROR_NO_SUCH_MEMBER);
    // Text that cannot be parsed as a SID is a bad parameter, not an unknown member.
    EXPECT_EQ(ChangeBySid(true, "Printers", "not a SID"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ChangeBySid(false, "Printers", sid), NERR_Success);
    EXPECT_EQ(ChangeBySid(false, "Printers", sid), ERROR_MEMBER_NOT_IN_ALIAS);
}

TEST_P(LocalGroupCallsTest, OneBadMemberChangesNothing) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    // The valid entry comes first, so a provider that applied entries one at a time would already
    // have added jsmith when it reached the bad one.
    const LOCALGROUP_MEMBERS_INFO_3 entries[] = {{const_cast<char*>("jsmith")},
                                                 {const_cast<char*>("nobody")}};
    const auto* buf = reinterpret_cast<const uint8_t*>(entries);
    EXPECT_EQ(provider().NetLocalGroupAddMembers(nullptr, "Printers", 3, buf, 2),
              ERROR_NO_SUCH_MEMBER);
    EXPECT_THAT(LocalGroupMembers("Printers"), ElementsAre());
    // The count of 1 makes the call read only the first entry of the same array, which now
    // succeeds.
    EXPECT_EQ(provider().NetLocalGroupAddMembers(nullptr, "Printers", 3, buf, 1), NERR_Success);
    // The same order for removal: jsmith could be removed, but Guest is not a member, so jsmith
    // has to stay.
    const LOCALGROUP_MEMBERS_INFO_3 both[] = {{const_cast<char*>("jsmith")},
                                              {const_cast<char*>("Guest")}};
    EXPECT_EQ(provider().NetLocalGroupDelMembers(nullptr, "Printers", 3,
                                                 reinterpret_cast<const uint8_t*>(both), 2),
              ERROR_MEMBER_NOT_IN_ALIAS);
    EXPECT_THAT(LocalGroupMembers("Printers"), ElementsAre(InDomain("jsmith")));
}

TEST_P(LocalGroupCallsTest, MemberListingPagesAtEveryLevel) {
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    std::vector<std::string> expected;
    // Names of equal length let the first expected name stand for all of them in the page size
    // below.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "printer" + std::to_string(i);
        ASSERT_EQ(AddUser(name.c_str(), ""), NERR_Success);
        ASSERT_EQ(AddLocalGroupMember("Printers", name.c_str()), NERR_Success);
        expected.push_back(InDomain(name));
    }
    auto call = [&](uint32_t level) {
        // The level is captured by value because the returned lambda is used after the outer call,
        // and its parameter, have ended.
        return [this, level](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
            return provider().NetLocalGroupGetMembers(nullptr, "Printers", level, b, p, r, t, h);
        };
    };
    // Two level-3 entries (a pointer and the qualified name) per page.
    const auto twoEntries =
        static_cast<uint32_t>(2 * (sizeof(LOCALGROUP_MEMBERS_INFO_3) + expected[0].size() + 1));
    const Enumeration level3 = EnumerateAll<LOCALGROUP_MEMBERS_INFO_3>(
        twoEntries, call(3),
        [](const LOCALGROUP_MEMBERS_INFO_3& e) { return e.lgrmi3_domainandname; });
    // Six members at two per page make three calls, and the third reports success because nothing
    // is left.
    EXPECT_THAT(level3.statuses, ElementsAre(ERROR_MORE_DATA, ERROR_MORE_DATA, NERR_Success));
    EXPECT_THAT(level3.names, ElementsAreArray(expected));
    // One entry per page when the preferred size is smaller than any entry.
    const Enumeration level2 = EnumerateAll<LOCALGROUP_MEMBERS_INFO_2>(
        1, call(2), [](const LOCALGROUP_MEMBERS_INFO_2& e) { return e.lgrmi2_domainandname; });
    // Six entries take six calls, not seven: the call that returns the last entry also ends the
    // enumeration. A page carries at least one entry, or the listing would never advance.
    EXPECT_EQ(level2.statuses.size(), 6u);
    EXPECT_THAT(level2.names, ElementsAreArray(expected));
    const Enumeration level0 = EnumerateAll<LOCALGROUP_MEMBERS_INFO_0>(
        1, call(0), [](const LOCALGROUP_MEMBERS_INFO_0& e) { return e.lgrmi0_sid; });
    EXPECT_EQ(level0.statuses.size(), 6u);
    // Level 0 returns SIDs without names, and the members are all domain users, so they share this
    // prefix.
    EXPECT_THAT(level0.names, Each(StartsWith("S-1-5-21-")));
}

TEST_P(LocalGroupCallsTest, UserLocalGroupsDirectAndThroughGlobalGroups) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Plotters"), NERR_Success);
    ASSERT_EQ(provider().NetGroupAddUser(nullptr, "Sales", "jsmith"), NERR_Success);
    ASSERT_EQ(AddLocalGroupMember("Printers", "jsmith"), NERR_Success);
    // Gives jsmith a second path to Printers, through Sales, to show that a group reached twice is
    // listed once.
    ASSERT_EQ(AddLocalGroupMember("Printers", "Sales"), NERR_Success);
    ASSERT_EQ(AddLocalGroupMember("Plotters", "Sales"), NERR_Success);
    // Without the flag only direct memberships count. Plotters is left out because only Sales
    // belongs to it.
    EXPECT_THAT(UserLocalGroups("jsmith", 0), ElementsAre("Printers"));
    // Users appears only with the flag, so jsmith belongs to it through a global group and not
    // directly.
    EXPECT_THAT(UserLocalGroups("jsmith", LG_INCLUDE_INDIRECT),
                ElementsAre("Users", "Printers", "Plotters"));
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    EXPECT_EQ(provider().NetUserGetLocalGroups(nullptr, "nobody", 0, 0, &raw, 1024, &read, &total),
              NERR_UserNotFound);
    // LG_INCLUDE_INDIRECT has the value 1, so 2 is an undefined flag and is refused.
    EXPECT_EQ(provider().NetUserGetLocalGroups(nullptr, "jsmith", 0, 2, &raw, 1024, &read, &total),
              ERROR_INVALID_PARAMETER);
    // The first entry takes an 8-byte pointer plus "Users" and its terminator, 14 bytes. Printers
    // would add 17 and reach 31, over the limit of 20, so one of three entries is returned.
    EXPECT_EQ(provider().NetUserGetLocalGroups(nullptr, "jsmith", 0, LG_INCLUDE_INDIRECT, &raw, 20,
                                               &read, &total),
              ERROR_MORE_DATA);
    const Buffer part(raw);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(total, 3u);
}

// The order of steps matters. Each call depends on the memberships left by the previous ones, and
// the two refused calls must change nothing.
TEST_P(LocalGroupCallsTest, AdministratorsKeepAnEnabledMember) {
    // The built-in Administrator is in Administrators directly and through Domain Admins.
    EXPECT_EQ(DeleteLocalGroupMember("Administrators", "Administrator"), NERR_Success);
    // Domain Admins is now the only path from Administrators to a user, so removing it would leave
    // no administrator.
    EXPECT_EQ(DeleteLocalGroupMember("Administrators", "Domain Admins"), ERROR_LAST_ADMIN);
    // The same rule has to hold one level down, when a user is taken out of the global group
    // instead.
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Domain Admins", "Administrator"),
              ERROR_LAST_ADMIN);
    ASSERT_EQ(AddUser("admin2"), NERR_Success);
    ASSERT_EQ(provider().NetGroupAddUser(nullptr, "Domain Admins", "admin2"), NERR_Success);
    // The call refused above now succeeds, because admin2 still reaches Administrators through
    // Domain Admins.
    EXPECT_EQ(provider().NetGroupDelUser(nullptr, "Domain Admins", "Administrator"), NERR_Success);
    EXPECT_THAT(LocalGroupMembers("Administrators"), ElementsAre(InDomain("Domain Admins")));
}

TEST_P(LocalGroupCallsTest, UnsupportedLevelsAndMissingBuffers) {
    const LOCALGROUP_INFO_1 info{const_cast<char*>("Printers"), const_cast<char*>("")};
    const auto* buf = reinterpret_cast<const uint8_t*>(&info);
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    EXPECT_EQ(provider().NetLocalGroupAdd(nullptr, 2, buf, nullptr), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetLocalGroupGetInfo(nullptr, "Users", 2, &raw), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetLocalGroupEnum(nullptr, 2, &raw, MAX_PREFERRED_LENGTH, &read, &total,
                                           nullptr),
              ERROR_INVALID_LEVEL);
    // Member listings go up to level 3, so 4 is the first level out of range.
    EXPECT_EQ(provider().NetLocalGroupGetMembers(nullptr, "Users", 4, &raw, MAX_PREFERRED_LENGTH,
                                                 &read, &total, nullptr),
              ERROR_INVALID_LEVEL);
    // Level 1 is valid for listing members but not for adding them. The buffer holds another
    // structure, so the level must be checked before any entry is read.
    EXPECT_EQ(provider().NetLocalGroupAddMembers(nullptr, "Users", 1, buf, 1), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetLocalGroupAddMembers(nullptr, "Users", 3, nullptr, 1),
              ERROR_INVALID_PARAMETER);
    // The buffer is present, but its one entry has a null name, which is refused like a null
    // buffer.
    const LOCALGROUP_MEMBERS_INFO_3 nameless{nullptr};
    EXPECT_EQ(provider().NetLocalGroupAddMembers(nullptr, "Users", 3,
                                                 reinterpret_cast<const uint8_t*>(&nameless), 1),
              ERROR_INVALID_PARAMETER);
    // With a count of zero there is nothing to read, so a null buffer is accepted and the call
    // succeeds without adding anyone.
    EXPECT_EQ(provider().NetLocalGroupAddMembers(nullptr, "Users", 3, nullptr, 0), NERR_Success);
}

// Creates the suite's tests for each provider factory, with FactoryName supplying the suffix of
// each test name.
INSTANTIATE_TEST_SUITE_P(Providers, LocalGroupCallsTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

}  // namespace
}  // namespace netapi::testing

// Conformance of the user calls: NetUserAdd, NetUserDel, NetUserGetInfo, NetUserSetInfo,
// NetUserEnum, and the rules on names and passwords they share.

#include <gmock/gmock.h>

#include <array>
#include <cstring>

#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// Each TEST_P on this class runs once for every entry of kProviderFactories, through the
// instantiation at the end, so an expectation here has to hold for all the providers alike.
class UserCallsTest : public ProviderTest {};

TEST_P(UserCallsTest, AddedUserReadsBackAtLevel3) {
    USER_INFO_3 info = NewUserInfo("jsmith", "Secret#1");
    info.usri3_full_name = const_cast<char*>("John Smith");
    info.usri3_comment = const_cast<char*>("Sales assistant");
    info.usri3_home_dir = const_cast<char*>("D:\\HOME\\JSMITH");
    info.usri3_home_dir_drive = const_cast<char*>("H:");
    info.usri3_script_path = const_cast<char*>("START.BAT");
    info.usri3_profile = const_cast<char*>("D:\\PROFILES\\JSMITH");
    // UF_NORMAL_ACCOUNT and UF_DONT_EXPIRE_PASSWD are both left out. The first must still be there
    // when the user is read back, and without the second the password reads back as expired.
    info.usri3_flags = UF_SCRIPT;  // must change the password at first logon
    ASSERT_EQ(provider().NetUserAdd(nullptr, 3, reinterpret_cast<uint8_t*>(&info), nullptr),
              NERR_Success);

    const Buffer buffer = UserInfo3("jsmith");
    const USER_INFO_3& read = *EntriesOf<USER_INFO_3>(buffer);
    EXPECT_STREQ(read.usri3_name, "jsmith");
    // A password goes in but never comes out: the member reads back as null although "Secret#1"
    // was given above.
    EXPECT_EQ(read.usri3_password, nullptr);
    EXPECT_STREQ(read.usri3_full_name, "John Smith");
    EXPECT_STREQ(read.usri3_comment, "Sales assistant");
    EXPECT_STREQ(read.usri3_home_dir, "D:\\HOME\\JSMITH");
    EXPECT_STREQ(read.usri3_home_dir_drive, "H:");
    EXPECT_STREQ(read.usri3_script_path, "START.BAT");
    EXPECT_STREQ(read.usri3_profile, "D:\\PROFILES\\JSMITH");
    // The user comment and the workstations were not set above. They must read back as empty
    // strings, not as null pointers.
    EXPECT_STREQ(read.usri3_usr_comment, "");
    EXPECT_STREQ(read.usri3_workstations, "");
    // UF_ACCOUNTDISABLE is in the mask but not in the expected value, so the check also demands
    // that the new user is enabled. Bits outside the mask may have any value.
    EXPECT_EQ(read.usri3_flags & (UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_ACCOUNTDISABLE),
              UF_SCRIPT | UF_NORMAL_ACCOUNT);
    EXPECT_EQ(read.usri3_acct_expires, TIMEQ_FOREVER);
    EXPECT_EQ(read.usri3_priv, USER_PRIV_USER);
    EXPECT_EQ(read.usri3_primary_group_id, DOMAIN_GROUP_RID_USERS);
    // Windows keeps relative ids below 1000 for built-in accounts, such as 500 for Administrator,
    // so an added user must get 1000 or more.
    EXPECT_GE(read.usri3_user_id, 1000u);
    EXPECT_EQ(read.usri3_password_expired, 1u);
    // This has to be an ASSERT, because the memcmp below would otherwise read through a null
    // pointer.
    ASSERT_NE(read.usri3_logon_hours, nullptr);
    // One bit stands for one hour of the week: 7 * 24 = 168 bits, or 21 bytes. All bits set means
    // that logon is allowed at any hour, which is what a new user gets here.
    const std::array<uint8_t, 21> allHours = [] {
        std::array<uint8_t, 21> bytes{};
        bytes.fill(0xFF);
        return bytes;
    }();
    EXPECT_EQ(std::memcmp(read.usri3_logon_hours, allHours.data(), allHours.size()), 0);
}

TEST_P(UserCallsTest, PasswordThatNeverExpiresIsNotExpired) {
    ASSERT_EQ(AddUser("mbrown"), NERR_Success);  // UF_DONT_EXPIRE_PASSWD, as Halvern sends it
    const Buffer buffer = UserInfo3("mbrown");
    EXPECT_EQ(EntriesOf<USER_INFO_3>(buffer)->usri3_password_expired, 0u);
}

// As the connection test makes its test user: disabled by the add itself, with no password, so
// that nobody can log on with it at any moment of its life.
TEST_P(UserCallsTest, AUserAddedDisabledIsDisabledFromItsAdd) {
    USER_INFO_3 info = NewUserInfo("tdisabled", "");
    info.usri3_flags = UF_SCRIPT | UF_ACCOUNTDISABLE | UF_DONT_EXPIRE_PASSWD;
    ASSERT_EQ(provider().NetUserAdd(nullptr, 3, reinterpret_cast<uint8_t*>(&info), nullptr),
              NERR_Success);
    const Buffer buffer = UserInfo3("tdisabled");
    EXPECT_NE(EntriesOf<USER_INFO_3>(buffer)->usri3_flags & UF_ACCOUNTDISABLE, 0u);
}

TEST_P(UserCallsTest, Level0GivesTheNameAsStored) {
    ASSERT_EQ(AddUser("JSmith"), NERR_Success);
    uint8_t* raw = nullptr;
    // The lookup ignores case, but the answer must carry the spelling used at the add, not the one
    // used in this call.
    ASSERT_EQ(provider().NetUserGetInfo(nullptr, "jsmith", 0, &raw), NERR_Success);
    const Buffer buffer(raw);
    EXPECT_STREQ(EntriesOf<USER_INFO_0>(buffer)->usri0_name, "JSmith");
}

// Halvern's update: read, replace some fields, send back with no password.
TEST_P(UserCallsTest, SetInfoKeepsNullMembersAndClearsEmptyOnes) {
    USER_INFO_3 info = NewUserInfo("jsmith", "Secret#1");
    info.usri3_full_name = const_cast<char*>("John Smith");
    info.usri3_comment = const_cast<char*>("Sales");
    info.usri3_profile = const_cast<char*>("P");
    ASSERT_EQ(provider().NetUserAdd(nullptr, 3, reinterpret_cast<uint8_t*>(&info), nullptr),
              NERR_Success);

    // Only the comment and the home directory are given a value here. The empty comment replaces
    // "Sales" with "", while the full name and the profile, left null, must keep what the add
    // stored.
    USER_INFO_3 change = NewUserInfo("jsmith", nullptr);
    change.usri3_comment = const_cast<char*>("");
    change.usri3_home_dir = const_cast<char*>("E:\\HOME");
    // The name in the call differs in case from the stored one, so this also checks that an update
    // finds its user without regard to case.
    ASSERT_EQ(provider().NetUserSetInfo(nullptr, "JSMITH", 3, reinterpret_cast<uint8_t*>(&change),
                                        nullptr),
              NERR_Success);

    const Buffer buffer = UserInfo3("jsmith");
    const USER_INFO_3& read = *EntriesOf<USER_INFO_3>(buffer);
    EXPECT_STREQ(read.usri3_full_name, "John Smith");
    EXPECT_STREQ(read.usri3_profile, "P");
    EXPECT_STREQ(read.usri3_comment, "");
    EXPECT_STREQ(read.usri3_home_dir, "E:\\HOME");
}

TEST_P(UserCallsTest, SetInfoStoresLogonHoursAndFlags) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    std::array<uint8_t, 21> hours{};
    // Bits are set only in the first and the last byte, with zeros between them, so a copy that is
    // cut short or shifted fails the memcmp below.
    hours[0] = 0x0F;
    hours[20] = 0x80;
    USER_INFO_3 change = NewUserInfo("jsmith", nullptr);
    change.usri3_logon_hours = hours.data();
    change.usri3_flags = UF_SCRIPT | UF_ACCOUNTDISABLE;
    // The flags above no longer include UF_DONT_EXPIRE_PASSWD, so the 0 read back at the end
    // cannot be owed to that flag.
    change.usri3_password_expired = 0;
    ASSERT_EQ(provider().NetUserSetInfo(nullptr, "jsmith", 3, reinterpret_cast<uint8_t*>(&change),
                                        nullptr),
              NERR_Success);
    const Buffer buffer = UserInfo3("jsmith");
    const USER_INFO_3& read = *EntriesOf<USER_INFO_3>(buffer);
    EXPECT_EQ(std::memcmp(read.usri3_logon_hours, hours.data(), hours.size()), 0);
    EXPECT_NE(read.usri3_flags & UF_ACCOUNTDISABLE, 0u);
    EXPECT_EQ(read.usri3_password_expired, 0u);
}

TEST_P(UserCallsTest, DeletedUserIsGoneWithItsMemberships) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    // This gives the user a membership of its own besides the one in Domain Users that comes with
    // the add. The built-in Administrator is still enabled, so the deletion is not refused with
    // ERROR_LAST_ADMIN.
    ASSERT_EQ(AddLocalGroupMember("Administrators", "jsmith"), NERR_Success);
    ASSERT_EQ(provider().NetUserDel(nullptr, "JSMITH"), NERR_Success);
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, "jsmith", 0, &raw), NERR_UserNotFound);
    // A failed call must leave no buffer behind, so there is nothing to free.
    EXPECT_EQ(raw, nullptr);
    EXPECT_THAT(GroupUsers("Domain Users"), Not(Contains("jsmith")));
    EXPECT_THAT(LocalGroupMembers("Administrators"), Not(Contains(InDomain("jsmith"))));
    // Adding the name again shows that the deletion left no trace that still holds it.
    EXPECT_EQ(AddUser("jsmith"), NERR_Success) << "the name is free again";
}

TEST_P(UserCallsTest, MissingUserIsNotFound) {
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    uint8_t* raw = nullptr;
    // The structure is well formed and names the same user as the call, so the missing account is
    // the only reason for NetUserSetInfo to fail.
    const USER_INFO_3 info = NewUserInfo("nobody", nullptr);
    const auto* buf = reinterpret_cast<const uint8_t*>(&info);
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, "nobody", 3, &raw), NERR_UserNotFound);
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, "Sales", 3, &raw), NERR_UserNotFound)
        << "a global group is not a user";
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "nobody", 3, buf, nullptr), NERR_UserNotFound);
    EXPECT_EQ(provider().NetUserDel(nullptr, "nobody"), NERR_UserNotFound);
}

// Users, global groups and local groups share one set of names, compared without regard to case.
// The status tells which kind holds the name: NERR_UserExists, NERR_GroupExists or
// ERROR_ALIAS_EXISTS.
TEST_P(UserCallsTest, NameHeldByAnyAccountIsTaken) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    ASSERT_EQ(AddGroup("Sales"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("Printers"), NERR_Success);
    EXPECT_EQ(AddUser("jsmith"), NERR_UserExists);
    EXPECT_EQ(AddUser("JSMITH"), NERR_UserExists);
    EXPECT_EQ(AddUser("sales"), NERR_GroupExists);
    EXPECT_EQ(AddUser("PRINTERS"), ERROR_ALIAS_EXISTS);
}

TEST_P(UserCallsTest, NamesDifferingOnlyInCaseAreOneAccount) {
    ASSERT_EQ(AddUser("Jürgen"), NERR_Success);
    ASSERT_EQ(AddUser("ΟΔΟΣ"), NERR_Success);
    EXPECT_EQ(AddUser("JÜRGEN"), NERR_UserExists);
    // Both the final and the ordinary small sigma have the same capital. A comparison by capitals
    // makes the two names equal, whereas turning the stored name into small letters one by one
    // would give an ordinary sigma at the end and miss the match.
    EXPECT_EQ(AddUser("οδος"), NERR_UserExists) << "final sigma is a small sigma";
    // Dropping the umlaut changes the letter and not its case, so this is a second account beside
    // the first.
    EXPECT_EQ(AddUser("Jurgen"), NERR_Success) << "only the case may differ";
    const Buffer buffer = UserInfo3("jüRGEN");
    EXPECT_STREQ(EntriesOf<USER_INFO_3>(buffer)->usri3_name, "Jürgen");
}

// A row of the name tables: `account` is tried as a new user's name and `status` is the answer the
// rule asks for. ExpectNameRule takes any status but NERR_Success to mean that no user may appear.
struct NameCase {
    const char* name;
    std::string account;
    NET_API_STATUS status;
};

// Names at the edge of what is allowed. Twenty characters is the longest, and the row of twenty
// umlauts takes 40 bytes in UTF-8, so a limit counted in bytes would wrongly refuse it.
const NameCase kAcceptedUserNames[] = {
    {"TwentyCharacters", "abcdefghijklmnopqrst", NERR_Success},
    {"TwentyNonAsciiCharacters", "ääääääääääääääääääää", NERR_Success},
    {"DotsAndSpacesInside", "John .Smith", NERR_Success},
    {"AtSignAndDash", "j-smith@sales", NERR_Success},
};

// Twenty-one characters is one too many. The literal for the delete character is split because a
// hex escape takes in every hex digit that follows, so "\x7Fb" would be read as one number. The
// last two rows expect ERROR_INVALID_ACCOUNT_NAME instead: a lone 0xFC byte is not UTF-8, and the
// bytes EF BF BD are what a failed conversion usually leaves in place of a character.
const NameCase kRefusedUserNames[] = {
    {"TwentyOneCharacters", "abcdefghijklmnopqrstu", NERR_BadUsername},
    {"Empty", "", NERR_BadUsername},
    {"OnlyDots", "...", NERR_BadUsername},
    {"OnlyDotsAndSpaces", " . ", NERR_BadUsername},
    {"Quote", "a\"b", NERR_BadUsername},
    {"Slash", "a/b", NERR_BadUsername},
    {"Backslash", "a\\b", NERR_BadUsername},
    {"Brackets", "a[b]", NERR_BadUsername},
    {"Colon", "a:b", NERR_BadUsername},
    {"Semicolon", "a;b", NERR_BadUsername},
    {"Bar", "a|b", NERR_BadUsername},
    {"Equals", "a=b", NERR_BadUsername},
    {"Comma", "a,b", NERR_BadUsername},
    {"Plus", "a+b", NERR_BadUsername},
    {"Star", "a*b", NERR_BadUsername},
    {"Question", "a?b", NERR_BadUsername},
    {"Angles", "a<b>", NERR_BadUsername},
    {"Tab", "a\tb", NERR_BadUsername},
    {"Delete",
     "a\x7F"
     "b",
     NERR_BadUsername},
    {"ReplacementCharacter", "J\xEF\xBF\xBDrgen", ERROR_INVALID_ACCOUNT_NAME},
    {"InvalidUtf8", "J\xFCrgen", ERROR_INVALID_ACCOUNT_NAME},
};

// A new user's name, added alone: the status, and exactly one more user when it is taken. A
// real domain refuses bad names with statuses of its own (samba_differences.cpp): there a
// refused name must still be refused and leave no user behind.
void ExpectNameRule(ProviderSession& session, const NameCase& row) {
    // Counting before and after, instead of expecting a fixed number, lets the check work in a
    // domain that already has other users.
    const size_t before = session.Users().size();
    const NET_API_STATUS status = session.AddUser(row.account.c_str());
    if (session.sharedTarget() && row.status != NERR_Success) {
        EXPECT_NE(status, NERR_Success);
    } else {
        EXPECT_EQ(status, row.status);
    }
    // This holds for a shared target too, where the exact status is not compared: a refused name
    // must leave the count unchanged.
    EXPECT_EQ(session.Users().size(), before + (row.status == NERR_Success ? 1 : 0));
}

using AcceptedUserNameTest = ProviderTableTest<NameCase>;
using RefusedUserNameTest = ProviderTableTest<NameCase>;

TEST_P(AcceptedUserNameTest, FollowsWindowsRules) {
    // The parameter is a pair made by Combine below: element 0 is the provider factory and element
    // 1 the row of the table.
    ExpectNameRule(*this, std::get<1>(GetParam()));
}
TEST_P(RefusedUserNameTest, FollowsWindowsRules) { ExpectNameRule(*this, std::get<1>(GetParam())); }

// Combine pairs every factory with every row, so a name added to the table is tried on each
// provider without further code.
INSTANTIATE_TEST_SUITE_P(Providers, AcceptedUserNameTest,
                         ::testing::Combine(::testing::ValuesIn(kProviderFactories),
                                            ::testing::ValuesIn(kAcceptedUserNames)),
                         FactoryName());
INSTANTIATE_TEST_SUITE_P(Providers, RefusedUserNameTest,
                         ::testing::Combine(::testing::ValuesIn(kProviderFactories),
                                            ::testing::ValuesIn(kRefusedUserNames)),
                         FactoryName());

TEST_P(UserCallsTest, PasswordShorterThanThePolicyIsRefused) {
    ASSERT_EQ(SetMinimumPasswordLength(8), NERR_Success);
    // "Abc#123" has seven characters, one fewer than the minimum of 8 set above.
    EXPECT_EQ(AddUser("short", "Abc#123"), NERR_PasswordTooShort);
    // On an add, a null password means that there is none, which the policy refuses. On a change,
    // null means that the password stays as it is, so the last call of this test succeeds.
    EXPECT_EQ(AddUser("none", nullptr), NERR_PasswordTooShort);
    EXPECT_EQ(AddUser("exact", "Äbc#1234"), NERR_Success) << "characters count, not bytes";
    EXPECT_THAT(Users(), Not(Contains("short")));

    USER_INFO_3 change = NewUserInfo("exact", "Abc#123");
    const auto* buf = reinterpret_cast<const uint8_t*>(&change);
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "exact", 3, buf, nullptr), NERR_PasswordTooShort);
    change.usri3_password = nullptr;  // keeps the password: no check
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "exact", 3, buf, nullptr), NERR_Success);
}

TEST_P(UserCallsTest, BuiltInUsersCannotBeDeleted) {
    EXPECT_EQ(provider().NetUserDel(nullptr, "Administrator"), ERROR_SPECIAL_ACCOUNT);
    EXPECT_EQ(provider().NetUserDel(nullptr, "guest"), ERROR_SPECIAL_ACCOUNT);
    EXPECT_THAT(Users(), IsSupersetOf({"Administrator", "Guest"}));
}

TEST_P(UserCallsTest, LastEnabledAdministratorStays) {
    // Administrator is the only enabled member of Administrators at this point, so disabling it
    // would leave nobody to manage the accounts.
    EXPECT_EQ(SetUserFlags("Administrator", UF_SCRIPT | UF_ACCOUNTDISABLE), ERROR_LAST_ADMIN);
    ASSERT_EQ(AddUser("admin2"), NERR_Success);
    ASSERT_EQ(AddLocalGroupMember("Administrators", "admin2"), NERR_Success);
    // The same change now succeeds because admin2 is enabled and a member. That makes admin2 the
    // last one, so the next two calls may neither delete nor disable it.
    EXPECT_EQ(SetUserFlags("Administrator", UF_SCRIPT | UF_ACCOUNTDISABLE), NERR_Success);
    EXPECT_EQ(provider().NetUserDel(nullptr, "admin2"), ERROR_LAST_ADMIN);
    EXPECT_EQ(SetUserFlags("admin2", UF_SCRIPT | UF_ACCOUNTDISABLE), ERROR_LAST_ADMIN);
    // Administrator has to be enabled again before admin2 can go. The order of these steps
    // matters, as each one depends on who is still enabled.
    EXPECT_EQ(SetUserFlags("Administrator", UF_SCRIPT), NERR_Success);
    EXPECT_EQ(provider().NetUserDel(nullptr, "admin2"), NERR_Success);
}

TEST_P(UserCallsTest, NewUserIsInDomainUsersAndThroughItInUsers) {
    ASSERT_EQ(AddUser("jsmith"), NERR_Success);
    EXPECT_THAT(UserGroups("jsmith"), ElementsAre("Domain Users"));
    // No direct membership in a local group is expected. Users appears only with
    // LG_INCLUDE_INDIRECT, because it is reached through Domain Users.
    EXPECT_THAT(UserLocalGroups("jsmith", 0), ElementsAre());
    EXPECT_THAT(UserLocalGroups("jsmith", LG_INCLUDE_INDIRECT), ElementsAre("Users"));
    EXPECT_THAT(GroupUsers("Domain Users"), Contains("jsmith"));
}

TEST_P(UserCallsTest, EnumerationPagesThroughEveryUserOnce) {
    std::vector<std::string> expected = {"Administrator", "Guest"};
    for (int i = 0; i < 12; ++i) {
        expected.push_back("user" + std::to_string(i));
        ASSERT_EQ(AddUser(expected.back().c_str(), ""), NERR_Success);
    }
    // An entry takes its structure and its name: about 14 to 22 bytes, so 100 bytes hold 5-6.
    const Enumeration pages = EnumerateAll<USER_INFO_0>(
        100,
        [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
            // `h` is the resume handle: each call goes on from where the one before it stopped,
            // which is what joins the pages into one list.
            return provider().NetUserEnum(nullptr, 0, FILTER_NORMAL_ACCOUNT, b, p, r, t, h);
        },
        [](const USER_INFO_0& e) { return std::string(e.usri0_name); });
    // By that count the 14 entries take 22 + 11 * 14 + 2 * 15 = 206 bytes. That is more than two
    // pages of 100 bytes can hold, so a third is needed, and only the last one reports
    // NERR_Success.
    EXPECT_THAT(pages.statuses, ElementsAre(ERROR_MORE_DATA, ERROR_MORE_DATA, NERR_Success));
    // The first total counts all 14 users, not just those on the first page.
    EXPECT_EQ(pages.totals.front(), expected.size());
    // The order is left open, but a user that is missing or given twice at a page boundary fails
    // the comparison.
    EXPECT_THAT(pages.names, UnorderedElementsAreArray(expected));
}

// One byte cannot hold any entry. If the call gave an empty page instead of one entry, a caller
// that repeats it while it reports ERROR_MORE_DATA would never get to the end.
TEST_P(UserCallsTest, TinyPreferredSizeStillGivesOneEntryPerPage) {
    const Enumeration pages = EnumerateAll<USER_INFO_0>(
        1,
        [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
            return provider().NetUserEnum(nullptr, 0, 0, b, p, r, t, h);
        },
        [](const USER_INFO_0& e) { return std::string(e.usri0_name); });
    EXPECT_THAT(pages.statuses, ElementsAre(ERROR_MORE_DATA, NERR_Success));
    EXPECT_THAT(pages.totals, ElementsAre(2u, 1u)) << "counted from the resume point";
    EXPECT_THAT(pages.names, ElementsAre("Administrator", "Guest"));
}

TEST_P(UserCallsTest, UnsupportedLevelsAndMissingBuffers) {
    const USER_INFO_3 info = NewUserInfo("jsmith", "Secret#1");
    const auto* buf = reinterpret_cast<const uint8_t*>(&info);
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    // The calls with a wrong level get a good buffer and, where they look up a user, one that
    // exists, so the level alone is at fault. The null buffers that follow come with supported
    // levels for the same reason.
    EXPECT_EQ(provider().NetUserAdd(nullptr, 1, buf, nullptr), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, "Guest", 2, &raw), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "Guest", 1, buf, nullptr), ERROR_INVALID_LEVEL);
    EXPECT_EQ(
        provider().NetUserEnum(nullptr, 3, 0, &raw, MAX_PREFERRED_LENGTH, &read, &total, nullptr),
        ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetUserAdd(nullptr, 3, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, "Guest", 3, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(provider().NetUserSetInfo(nullptr, "Guest", 3, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(provider().NetUserEnum(nullptr, 0, 0, nullptr, MAX_PREFERRED_LENGTH, &read, &total,
                                     nullptr),
              ERROR_INVALID_PARAMETER);
    USER_INFO_3 unnamed = NewUserInfo(nullptr, "Secret#1");
    // NetUserAdd reports here which member of the structure it refused. Starting from 0 shows that
    // the call really wrote the 1.
    uint32_t parameter = 0;
    EXPECT_EQ(provider().NetUserAdd(nullptr, 3, reinterpret_cast<uint8_t*>(&unnamed), &parameter),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(parameter, 1u) << "USER_NAME_PARMNUM";
}

TEST_P(UserCallsTest, OnlyNormalAccountsAndWholeWeeksOfLogonHours) {
    USER_INFO_3 info = NewUserInfo("pc01$", "Secret#1");
    info.usri3_flags = UF_SCRIPT | 0x1000;  // UF_WORKSTATION_TRUST_ACCOUNT
    uint32_t parameter = 0;
    EXPECT_EQ(provider().NetUserAdd(nullptr, 3, reinterpret_cast<uint8_t*>(&info), &parameter),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(parameter, 8u) << "USER_FLAGS_PARMNUM";

    std::array<uint8_t, 21> hours{};
    // Starting from a fresh structure drops the trust account flag, so the second refusal can only
    // come from the logon hours.
    info = NewUserInfo("jsmith", "Secret#1");
    info.usri3_logon_hours = hours.data();
    // The 21 bytes of logon hours go with 168 units per week. With 7 units the same bytes would
    // mean something else, so the add must be refused and leave no user.
    info.usri3_units_per_week = 7;  // days, not hours
    EXPECT_EQ(provider().NetUserAdd(nullptr, 3, reinterpret_cast<uint8_t*>(&info), &parameter),
              ERROR_INVALID_PARAMETER);
    EXPECT_THAT(Users(), Not(Contains("jsmith")));
}

INSTANTIATE_TEST_SUITE_P(Providers, UserCallsTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

}  // namespace
}  // namespace netapi::testing

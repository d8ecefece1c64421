// Conformance of what every database is born with, the password policy, shares, and the calls
// about this computer: server names, NetGetDCName, DsGetDcName, NetWkstaGetInfo,
// NetWkstaUserEnum.

#include <gmock/gmock.h>

#include <cctype>
#include <string>
#include <utility>

#include "platform/system/computer_name.h"
#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsSupersetOf;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

// Runs the same expectations against the providers listed in kProviderFactories, through the
// provider() of the shared fixture. The tests read built-in accounts, policy, shares and facts
// about the computer, and check exact statuses as well as the data returned. Returned memory
// arrives in a raw pointer and is handed to a Buffer, which releases it; EntriesOf then views it
// as the structure of the requested level. Expectations about names are built from ComputerName,
// DomainName and InDomain, because these depend on where the tests run.
std::string ChangedCase(std::string text, int (*change)(int)) {
    // The character functions of the C library take an int that must fit an unsigned char or be
    // EOF. A plain char may be negative for a non-ASCII byte, hence the inner cast.
    for (char& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return text;
}
std::string UpperCase(std::string text) { return ChangedCase(std::move(text), ::toupper); }
std::string LowerCase(std::string text) { return ChangedCase(std::move(text), ::tolower); }

class BuiltInAccountsTest : public ProviderTest {};

TEST_P(BuiltInAccountsTest, DatabaseIsBornWithTheWindowsAccounts) {
    // A shared target may hold further accounts, so there the built-in names need only be among
    // those found. Elsewhere the lists must match exactly, in this order.
    if (sharedTarget()) {
        EXPECT_THAT(Users(), IsSupersetOf({"Administrator", "Guest"}));
        EXPECT_THAT(Groups(), IsSupersetOf({"Domain Admins", "Domain Users", "Domain Guests"}));
        EXPECT_THAT(LocalGroups(), IsSupersetOf({"Administrators", "Users", "Guests"}));
    } else {
        EXPECT_THAT(Users(), ElementsAre("Administrator", "Guest"));
        EXPECT_THAT(Groups(), ElementsAre("Domain Admins", "Domain Users", "Domain Guests"));
        EXPECT_THAT(LocalGroups(), ElementsAre("Administrators", "Users", "Guests"));
    }
    // The temporary Buffer lives until the end of the full expression, long enough to read one
    // field. Keeping the pointer beyond this statement would leave it dangling.
    EXPECT_EQ(EntriesOf<USER_INFO_3>(UserInfo3("Administrator"))->usri3_user_id, 500u);
    EXPECT_EQ(EntriesOf<USER_INFO_3>(UserInfo3("Administrator"))->usri3_priv, USER_PRIV_ADMIN);
    // Several fields are read from this one, so the buffer gets a name and stays alive for the
    // rest of the test.
    const Buffer guest = UserInfo3("Guest");
    EXPECT_EQ(EntriesOf<USER_INFO_3>(guest)->usri3_user_id, 501u);
    // The flags are a bit mask, so the one bit is tested and others may be set beside it.
    EXPECT_NE(EntriesOf<USER_INFO_3>(guest)->usri3_flags & UF_ACCOUNTDISABLE, 0u);
    EXPECT_EQ(EntriesOf<USER_INFO_3>(guest)->usri3_priv, USER_PRIV_GUEST);
    EXPECT_EQ(EntriesOf<USER_INFO_3>(guest)->usri3_primary_group_id, DOMAIN_GROUP_RID_GUESTS);
}

TEST_P(BuiltInAccountsTest, DefaultMemberships) {
    EXPECT_THAT(GroupUsers("Domain Admins"), ElementsAre("Administrator"));
    EXPECT_THAT(GroupUsers("Domain Users"), ElementsAre("Administrator"));
    // Guest belongs here and not to Domain Users, which agrees with the primary group id checked
    // in the test above.
    EXPECT_THAT(GroupUsers("Domain Guests"), ElementsAre("Guest"));
    EXPECT_THAT(LocalGroupMembers("Administrators"),
                ElementsAre(InDomain("Administrator"), InDomain("Domain Admins")));
    // The two NT AUTHORITY members are well-known identities and not accounts of the domain, so
    // they carry a fixed prefix instead of the one InDomain adds.
    EXPECT_THAT(LocalGroupMembers("Users"),
                UnorderedElementsAre(InDomain("Domain Users"), "NT AUTHORITY\\INTERACTIVE",
                                     "NT AUTHORITY\\Authenticated Users"));
    EXPECT_THAT(LocalGroupMembers("Guests"), ElementsAre(InDomain("Guest")));
    // LG_INCLUDE_INDIRECT also asks for local groups reached through a global group. Guest is a
    // direct member of Guests, and its membership in Domain Guests must add no second entry.
    EXPECT_THAT(UserLocalGroups("Guest", LG_INCLUDE_INDIRECT), ElementsAre("Guests"));
}

TEST_P(BuiltInAccountsTest, WellKnownSids) {
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    // Level 1 is used because its entries carry the SID and the kind of account, which the names
    // alone do not show.
    ASSERT_EQ(provider().NetLocalGroupGetMembers(nullptr, "Users", 1, &raw, MAX_PREFERRED_LENGTH,
                                                 &read, &total, nullptr),
              NERR_Success);
    const Buffer members(raw);
    std::vector<std::string> wellKnown;
    for (uint32_t i = 0; i < read; ++i) {
        const LOCALGROUP_MEMBERS_INFO_1& member = EntriesOf<LOCALGROUP_MEMBERS_INFO_1>(members)[i];
        // The members are sorted by kind because their SIDs are known to different degrees: those
        // of well-known groups are fixed everywhere, while a domain group's SID contains the
        // identifier of its domain.
        if (member.lgrmi1_sidusage == SidTypeWellKnownGroup) wellKnown.push_back(member.lgrmi1_sid);
        if (member.lgrmi1_sidusage == SidTypeGroup) {
            // Only the two ends can be predicted: the prefix of domain SIDs and the relative id
            // 513 of Domain Users. The numbers between them differ from domain to domain.
            EXPECT_THAT(member.lgrmi1_sid, StartsWith("S-1-5-21-"));
            EXPECT_THAT(member.lgrmi1_sid, EndsWith("-513"));
        }
    }
    // S-1-5-4 is INTERACTIVE and S-1-5-11 is Authenticated Users, the two NT AUTHORITY members of
    // Users.
    EXPECT_THAT(wellKnown, UnorderedElementsAre("S-1-5-4", "S-1-5-11"));
    // The built-in local groups have the BUILTIN SIDs, so they are found (and refused) by them.
    for (const char* sid : {"S-1-5-32-544", "S-1-5-32-545", "S-1-5-32-546"}) {
        // Level 0 names a member by its SID. The structure has a non-const pointer, although the
        // call takes the entry as input, so the cast is needed for a literal.
        const LOCALGROUP_MEMBERS_INFO_0 entry{const_cast<char*>(sid)};
        // ERROR_INVALID_MEMBER means the SID was resolved to an account that may not be a member,
        // since a local group cannot contain another local group.
        EXPECT_EQ(provider().NetLocalGroupAddMembers(nullptr, "Guests", 0,
                                                     reinterpret_cast<const uint8_t*>(&entry), 1),
                  ERROR_INVALID_MEMBER)
            << sid;
    }
}

INSTANTIATE_TEST_SUITE_P(Providers, BuiltInAccountsTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

class PolicyCallsTest : public ProviderTest {};

TEST_P(PolicyCallsTest, PolicyReadsBackAfterASet) {
    uint8_t* raw = nullptr;
    ASSERT_EQ(provider().NetUserModalsGet(nullptr, 0, &raw), NERR_Success);
    Buffer buffer(raw);
    // The structure is copied out, because the buffer is later reset to the second answer while
    // `policy` is still needed for the comparison at the end.
    USER_MODALS_INFO_0 policy = *EntriesOf<USER_MODALS_INFO_0>(buffer);
    // The starting minimum is 0, so reading back 8 later can come from nothing but the set.
    EXPECT_EQ(policy.usrmod0_min_passwd_len, 0u);
    policy.usrmod0_min_passwd_len = 8;
    policy.usrmod0_password_hist_len = 5;
    ASSERT_EQ(
        provider().NetUserModalsSet(nullptr, 0, reinterpret_cast<const uint8_t*>(&policy), nullptr),
        NERR_Success);
    ASSERT_EQ(provider().NetUserModalsGet(nullptr, 0, &raw), NERR_Success);
    buffer.reset(raw);
    EXPECT_EQ(EntriesOf<USER_MODALS_INFO_0>(buffer)->usrmod0_min_passwd_len, 8u);
    EXPECT_EQ(EntriesOf<USER_MODALS_INFO_0>(buffer)->usrmod0_password_hist_len, 5u);
    // Level 0 writes the whole structure, so a caller changes one value by reading, editing and
    // writing back. This field was sent as it was read and must come back the same.
    EXPECT_EQ(EntriesOf<USER_MODALS_INFO_0>(buffer)->usrmod0_max_passwd_age,
              policy.usrmod0_max_passwd_age);
}

TEST_P(PolicyCallsTest, OutOfRangeValuesAreNamed) {
    // The fields are minimum length, maximum age, minimum age, forced logoff and history length.
    // Just the length of 300 is out of range here, so the reported parameter must be the first.
    USER_MODALS_INFO_0 policy{300, TIMEQ_FOREVER, 0, TIMEQ_FOREVER, 0};
    uint32_t parameter = 0;
    EXPECT_EQ(provider().NetUserModalsSet(nullptr, 0, reinterpret_cast<const uint8_t*>(&policy),
                                          &parameter),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(parameter, 1u) << "MODALS_MIN_PASSWD_LEN_PARMNUM";
    // Each age is acceptable alone: 3600 seconds is one hour and 7200 is two. The pair is refused
    // because a password would expire before it may be changed, and the maximum age is the one
    // named.
    policy = {8, 3600, 7200, TIMEQ_FOREVER, 0};  // maximum age below the minimum
    EXPECT_EQ(provider().NetUserModalsSet(nullptr, 0, reinterpret_cast<const uint8_t*>(&policy),
                                          &parameter),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(parameter, 2u) << "MODALS_MAX_PASSWD_AGE_PARMNUM";
    // Level 1 is refused for both set and get, whatever the structure holds.
    EXPECT_EQ(
        provider().NetUserModalsSet(nullptr, 1, reinterpret_cast<const uint8_t*>(&policy), nullptr),
        ERROR_INVALID_LEVEL);
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetUserModalsGet(nullptr, 1, &raw), ERROR_INVALID_LEVEL);
    // The refused policies asked for minimum lengths of 300 and 8. An empty password still passes,
    // so no part of them was stored before the checks failed.
    EXPECT_EQ(AddUser("short", ""), NERR_Success) << "nothing was changed";
}

INSTANTIATE_TEST_SUITE_P(Providers, PolicyCallsTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

class ShareCallsTest : public ProviderTest {
  protected:
    // The name doubles as the remark, and a password is sent with each share so that reading one
    // back can show that it is withheld. The pointers are borrowed, so the strings must last until
    // NetShareAdd returns.
    NET_API_STATUS AddShare(const char* name, const char* path, uint32_t type = STYPE_DISKTREE,
                            uint32_t* parameter = nullptr) {
        const SHARE_INFO_2 info{
            const_cast<char*>(name), type, const_cast<char*>(name), 0,
            SHI_USES_UNLIMITED,      0,    const_cast<char*>(path), const_cast<char*>("secret")};
        return provider().NetShareAdd(nullptr, 2, reinterpret_cast<const uint8_t*>(&info),
                                      parameter);
    }
};

TEST_P(ShareCallsTest, AddedShareReadsBack) {
    ASSERT_EQ(AddShare("Data", "C:\\DATA"), NERR_Success);
    uint8_t* raw = nullptr;
    // The lookup uses another case than the one added. The name must be found regardless, and come
    // back in its original spelling.
    ASSERT_EQ(provider().NetShareGetInfo(nullptr, "DATA", 2, &raw), NERR_Success);
    const Buffer buffer(raw);
    const SHARE_INFO_2& share = *EntriesOf<SHARE_INFO_2>(buffer);
    EXPECT_STREQ(share.shi2_netname, "Data");
    EXPECT_EQ(share.shi2_type, STYPE_DISKTREE);
    EXPECT_STREQ(share.shi2_remark, "Data");
    EXPECT_EQ(share.shi2_max_uses, SHI_USES_UNLIMITED);
    EXPECT_EQ(share.shi2_current_uses, 0u);
    EXPECT_STREQ(share.shi2_path, "C:\\DATA");
    EXPECT_EQ(share.shi2_passwd, nullptr) << "a share password is never handed out";
}

TEST_P(ShareCallsTest, ShareStatuses) {
    ASSERT_EQ(AddShare("Data", "C:\\DATA"), NERR_Success);
    // Share names are compared without regard to case, so "data" collides with "Data" although its
    // path is different.
    EXPECT_EQ(AddShare("data", "D:\\OTHER"), NERR_DuplicateShare);
    EXPECT_EQ(AddShare("a*b", "D:\\OTHER"), ERROR_INVALID_NAME);
    uint32_t parameter = 0;
    // Type 1 is not STYPE_DISKTREE, and the type is what gets named even though the path is
    // present.
    EXPECT_EQ(AddShare("Printer", "D:\\", 1, &parameter), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(parameter, 3u) << "SHARE_TYPE_PARMNUM";
    // The same variable is reused, so the 8 expected below also shows that the earlier 3 was
    // overwritten.
    EXPECT_EQ(AddShare("NoPath", nullptr, STYPE_DISKTREE, &parameter), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(parameter, 8u) << "SHARE_PATH_PARMNUM";
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetShareGetInfo(nullptr, "Missing", 2, &raw), NERR_NetNameNotFound);
    // The share exists, so the failure is due to the level alone.
    EXPECT_EQ(provider().NetShareGetInfo(nullptr, "Data", 1, &raw), ERROR_INVALID_LEVEL);
    EXPECT_EQ(provider().NetShareDel(nullptr, "Missing", 0), NERR_NetNameNotFound);
    EXPECT_EQ(provider().NetShareDel(nullptr, "DATA", 0), NERR_Success);
    // Asking again under the original spelling confirms that the deletion under "DATA" removed the
    // share itself.
    EXPECT_EQ(provider().NetShareGetInfo(nullptr, "Data", 2, &raw), NERR_NetNameNotFound);
}

INSTANTIATE_TEST_SUITE_P(Providers, ShareCallsTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

// One spelling of a server name and whether it means the computer the test runs on. The name is
// known only at run time, so the table holds patterns that ServerName fills in; "{lower}" and
// "{upper}" work like "{}" but force the case.
struct ServerCase {
    const char* name;
    std::string server;  // "{}" stands for this computer's name
    bool thisComputer;
};

// In C++ source "\\\\" is two backslashes and "\\" is one. A name may have both leading
// backslashes or none; one alone, or two with nothing after them, does not name this computer. The
// empty string does.
const ServerCase kServerCases[] = {
    {"Empty", "", true},
    {"ComputerName", "{}", true},
    {"WithBackslashes", "\\\\{}", true},
    {"LowerCase", "{lower}", true},
    {"UpperCaseWithBackslashes", "\\\\{upper}", true},
    {"OtherComputer", "elsewhere-host", false},
    {"OtherWithBackslashes", "\\\\elsewhere-host", false},
    {"BackslashesAlone", "\\\\", false},
    {"OneBackslash", "\\{}", false},
};

// Turns a pattern into a server name. On a computer called Box, the pattern \\{upper} becomes
// \\BOX, and a pattern without a placeholder comes back unchanged.
std::string ServerName(const std::string& pattern) {
    std::string name = platform::system::ComputerName();
    std::string lower = name;
    std::string upper = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string result = pattern;
    // The first pair spells out its type so that the compiler can deduce the list. The order does
    // not matter for the patterns in the table, as "{}" is not a part of "{lower}" or "{upper}".
    for (const auto& [placeholder, value] : {std::pair<std::string, std::string>{"{}", name},
                                             {"{lower}", lower},
                                             {"{upper}", upper}}) {
        if (const size_t at = result.find(placeholder); at != std::string::npos) {
            result.replace(at, placeholder.size(), value);
        }
    }
    return result;
}

using ServerNameTest = ProviderTableTest<ServerCase>;

TEST_P(ServerNameTest, OnlyThisComputerIsServed) {
    // The parameter is a pair of provider factory and row, made by Combine below; the row is its
    // second element.
    const ServerCase& row = std::get<1>(GetParam());
    const std::string server = ServerName(row.server);
    const NET_API_STATUS expected = row.thisComputer ? NERR_Success : ERROR_BAD_NETPATH;
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetUserGetInfo(server.c_str(), "Guest", 0, &raw), expected);
    Buffer(raw).reset();
    // The group does not exist, so the call changes nothing. "Group not found" shows that the
    // server name was accepted and the lookup reached, while a foreign name must fail before that.
    EXPECT_EQ(provider().NetLocalGroupDel(server.c_str(), "Nowhere"),
              row.thisComputer ? NERR_GroupNotFound : ERROR_BAD_NETPATH);
    EXPECT_EQ(provider().NetWkstaGetInfo(server.c_str(), 100, &raw), expected);
    Buffer(raw).reset();
    EXPECT_EQ(provider().NetGetDCName(server.c_str(), nullptr, &raw), expected);
    Buffer(raw).reset();
}

INSTANTIATE_TEST_SUITE_P(Providers, ServerNameTest,
                         ::testing::Combine(::testing::ValuesIn(kProviderFactories),
                                            ::testing::ValuesIn(kServerCases)),
                         FactoryName());

class ComputerCallsTest : public ProviderTest {};

TEST_P(ComputerCallsTest, ThisComputerIsTheControllerOfItsOwnDomain) {
    const std::string controller = "\\\\" + platform::system::ComputerName();
    // The empty string stands for "no domain given" and is turned into a null pointer below. The
    // lower-case form checks that domain names are matched without regard to case.
    for (const std::string& domain : {std::string(), DomainName(), LowerCase(DomainName())}) {
        uint8_t* raw = nullptr;
        ASSERT_EQ(provider().NetGetDCName(nullptr, domain.empty() ? nullptr : domain.c_str(), &raw),
                  NERR_Success)
            << domain;
        const Buffer name(raw);
        EXPECT_STREQ(reinterpret_cast<const char*>(name.get()), controller.c_str());
    }
    uint8_t* raw = nullptr;
    // An empty domain, unlike the null passed in the loop, is a real string, and it must mean the
    // default domain too.
    EXPECT_EQ(provider().NetGetDCName(nullptr, "", &raw), NERR_Success);
    Buffer(raw).reset();
    EXPECT_EQ(provider().NetGetDCName(nullptr, "OTHERDOMAIN", &raw), NERR_DCNotFound);
    // A failed lookup hands back no buffer, so the caller has nothing to release.
    EXPECT_EQ(raw, nullptr);
}

TEST_P(ComputerCallsTest, TheLocatorFindsAWritableControllerOfItsOwnDomainAfresh) {
    uint8_t* raw = nullptr;
    ASSERT_EQ(provider().NetGetDCName(nullptr, nullptr, &raw), NERR_Success);
    // The string is built before the temporary Buffer releases the memory at the end of the
    // statement.
    const std::string pdc = reinterpret_cast<const char*>(Buffer(raw).get());
    // The flat-name flag asks for the short NetBIOS form, so that the answer can be compared with
    // DomainName() below.
    constexpr uint32_t kFlags = DS_WRITABLE_REQUIRED | DS_FORCE_REDISCOVERY | DS_RETURN_FLAT_NAME;
    for (const std::string& domain : {DomainName(), LowerCase(DomainName())}) {
        raw = nullptr;
        ASSERT_EQ(provider().DsGetDcName(nullptr, domain.c_str(), kFlags, &raw), NERR_Success)
            << domain;
        const Buffer buffer(raw);
        const DOMAIN_CONTROLLER_INFO& info = *EntriesOf<DOMAIN_CONTROLLER_INFO>(buffer);
        // The domain's only controller, so its PDC.
        EXPECT_EQ(UpperCase(info.DomainControllerName), UpperCase(pdc));
        EXPECT_THAT(info.DomainControllerAddress, StartsWith("\\\\"));
        // Only the answer is put in upper case, which relies on DomainName() being in upper case
        // already.
        EXPECT_EQ(UpperCase(info.DomainName), DomainName());
        // The mask drops other flags a controller may report, and comparing with both bits demands
        // that both are set.
        EXPECT_EQ(info.Flags & (DS_PDC_FLAG | DS_WRITABLE_FLAG), DS_PDC_FLAG | DS_WRITABLE_FLAG);
        EXPECT_NE(info.DnsForestName, nullptr);
        EXPECT_NE(info.DcSiteName, nullptr);
        EXPECT_NE(info.ClientSiteName, nullptr);
    }
    raw = nullptr;
    EXPECT_EQ(provider().DsGetDcName(nullptr, "OTHERDOMAIN", kFlags, &raw), ERROR_NO_SUCH_DOMAIN);
    EXPECT_EQ(raw, nullptr);
    // Without a place for the answer the call must fail with a status rather than write through
    // the null pointer.
    EXPECT_EQ(provider().DsGetDcName(nullptr, DomainName().c_str(), kFlags, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_P(ComputerCallsTest, WorkstationInfoNamesThisComputerAndItsDomain) {
    uint8_t* raw = nullptr;
    ASSERT_EQ(provider().NetWkstaGetInfo(nullptr, 100, &raw), NERR_Success);
    const Buffer buffer(raw);
    const WKSTA_INFO_100& info = *EntriesOf<WKSTA_INFO_100>(buffer);
    EXPECT_EQ(info.wki100_platform_id, PLATFORM_ID_NT);
    EXPECT_EQ(info.wki100_computername, platform::system::ComputerName());
    EXPECT_EQ(info.wki100_langroup, DomainName());
    EXPECT_EQ(info.wki100_ver_major, 10u);
    // `buffer` keeps its own pointer to the first answer, so passing `raw` again does not affect
    // `info`.
    EXPECT_EQ(provider().NetWkstaGetInfo(nullptr, 101, &raw), ERROR_INVALID_LEVEL);
}

TEST_P(ComputerCallsTest, LoggedOnUsersComeInOnePageWhenAllFit) {
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    uint32_t resume = 0;
    ASSERT_EQ(
        provider().NetWkstaUserEnum(nullptr, 0, &raw, MAX_PREFERRED_LENGTH, &read, &total, &resume),
        NERR_Success);
    const Buffer users(raw);
    // MAX_PREFERRED_LENGTH asks for everything at once, so the number read equals the total and
    // the resume handle stays 0, with nothing left to fetch.
    EXPECT_EQ(read, total);
    EXPECT_EQ(resume, 0u);
    // The number of logged-on users depends on the machine and may be zero, in which case the loop
    // checks nothing and the test still passes.
    for (uint32_t i = 0; i < read; ++i) {
        EXPECT_NE(EntriesOf<WKSTA_USER_INFO_0>(users)[i].wkui0_username, nullptr);
    }
    EXPECT_EQ(
        provider().NetWkstaUserEnum(nullptr, 1, &raw, MAX_PREFERRED_LENGTH, &read, &total, &resume),
        ERROR_INVALID_LEVEL);
}

INSTANTIATE_TEST_SUITE_P(Providers, ComputerCallsTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

}  // namespace
}  // namespace netapi::testing

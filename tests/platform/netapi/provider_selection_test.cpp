// Which provider a process gets, and when Samba's configuration makes this computer a member
// of a domain.

#include "platform/netapi/provider_selection.h"

#include <gmock/gmock.h>

#include <sstream>
#include <string>

#include "tests/support/row_name.h"

namespace netapi {
namespace {

using ::testing::HasSubstr;

// One row of the provider choice table. `forced` is the setting as text, where null means not set.
// An expected `kind` of nullopt means that the choice must fail and that `problem` must explain
// why.
struct ChoiceCase {
    const char* name;
    const char* forced;
    bool joined;
    bool sambaBuilt;
    std::optional<ProviderKind> kind;
    const char* problemMentions;  // a word the problem must hold when no provider serves
};

// Being joined only leads to the samba provider when that provider is built: joined without it
// quietly gives Embedded. Asking for "samba" by name is stricter: without the build there is no
// fallback, only a problem that mentions samba-dev. An empty setting counts as unset, and names
// are compared with their case, so "Embedded" is refused.
const ChoiceCase kChoiceCases[] = {
    {"DefaultIsEmbedded", nullptr, false, true, ProviderKind::Embedded, ""},
    {"JoinedWithSambaIsSamba", nullptr, true, true, ProviderKind::Samba, ""},
    {"JoinedWithoutSambaIsEmbedded", nullptr, true, false, ProviderKind::Embedded, ""},
    {"EmptyIsUnset", "", true, true, ProviderKind::Samba, ""},
    {"ForcedEmbeddedWhenJoined", "embedded", true, true, ProviderKind::Embedded, ""},
    {"ForcedSamba", "samba", false, true, ProviderKind::Samba, ""},
    {"ForcedSambaNotBuilt", "samba", true, false, std::nullopt, "samba-dev"},
    {"UnknownName", "ldap", false, true, std::nullopt, "ORVENDA_NETAPI=ldap"},
    {"NamesAreExact", "Embedded", false, true, std::nullopt, "embedded or samba"},
};

class ChooseProviderTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseProviderTest, ChoosesAsConfigured) {
    const ChoiceCase& row = GetParam();
    const ProviderChoice choice = ChooseProvider(row.forced, row.joined, row.sambaBuilt);
    EXPECT_EQ(choice.kind, row.kind);
    // Kind and problem exclude each other: a served row must leave the problem empty. A row
    // without a kind needs a word in `problemMentions`, since HasSubstr("") matches any text.
    if (row.kind) {
        EXPECT_EQ(choice.problem, "");
    } else {
        EXPECT_THAT(choice.problem, HasSubstr(row.problemMentions));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ChooseProviderTest, ::testing::ValuesIn(kChoiceCases),
                         orvenda::testing::RowName());

struct ConfigCase {
    const char* name;
    const char* smbConf;
    bool member;
};

// These rows fix how forgiving the parser is: section names, keys and values ignore case, "[
// global ]" may hold spaces, and a carriage return at the line end is dropped. Lines before the
// first section count as global, while the same setting under [homes] does not. Both # and ; start
// a comment. A domain controller role makes a member just as "member server" does.
const ConfigCase kConfigCases[] = {
    {"Empty", "", false},
    {"SecurityAds", "[global]\n  security = ads\n", true},
    {"SecurityDomainUpperCase", "[GLOBAL]\nSECURITY = Domain\n", true},
    {"SecurityUser", "[global]\nsecurity = user\n", false},
    {"MemberServerRole", "[global]\n\tserver role = member server\n", true},
    {"DomainControllerRole", "[global]\nserver role = active directory domain controller\n", true},
    {"RoleKeyWithoutSpace", "[global]\nserverrole = dc\n", true},
    {"StandaloneRole", "[global]\nserver role = standalone server\n", false},
    {"OutsideGlobal", "[homes]\nsecurity = ads\n", false},
    {"BeforeAnySection", "security = ads\n[homes]\n", true},
    {"BackInGlobal", "[homes]\npath = /x\n[ global ]\nsecurity = ads\n", true},
    {"CommentedOut", "[global]\n# security = ads\n; server role = dc\n", false},
    {"WindowsLineEnds", "[global]\r\nsecurity = ads\r\n", true},
};

class SambaConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(SambaConfigTest, TellsDomainMembership) {
    std::istringstream smbConf(GetParam().smbConf);
    EXPECT_EQ(IsDomainMemberBySambaConfig(smbConf), GetParam().member);
}

INSTANTIATE_TEST_SUITE_P(Configs, SambaConfigTest, ::testing::ValuesIn(kConfigCases),
                         orvenda::testing::RowName());

// Traced for realm: A.TEST is replaced by the later Orvenda.Test, b.test is skipped as it stands
// under [printers], and the result comes back in lower case. "Work Group" is found as "workgroup",
// so spaces inside a key do not count.
TEST(GlobalSambaSettingTest, IsTheLastGlobalValue) {
    const std::string conf =
        "[homes]\nworkgroup = other\n[global]\n  Work Group = ORVENDA\r\nrealm = A.TEST\n"
        "realm = Orvenda.Test\n[printers]\nrealm = b.test\n";
    std::istringstream workgroup(conf);
    EXPECT_EQ(GlobalSambaSetting(workgroup, "workgroup"), "orvenda");
    // A new stream over the same text, because the first lookup has moved the other one on.
    std::istringstream realm(conf);
    EXPECT_EQ(GlobalSambaSetting(realm, "realm"), "orvenda.test");
    std::istringstream none("[global]\nsecurity = ads\n");
    EXPECT_EQ(GlobalSambaSetting(none, "realm"), "");
}

}  // namespace
}  // namespace netapi

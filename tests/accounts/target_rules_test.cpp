#include "program/accounts/target_rules.h"

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace orvenda {
namespace {

struct BuiltInRow {
    const char* name;
    const char* account;
    bool builtIn;
};

// The accounts a new domain or the embedded database is made with, in any case, and ordinary
// names that resemble them.
const BuiltInRow kBuiltInRows[] = {
    {"Administrator", "Administrator", true},
    {"Krbtgt", "KRBTGT", true},
    {"DomainUsers", "domain users", true},
    {"Administrators", "Administrators", true},
    {"PreWindows2000", "Pre-Windows 2000 Compatible Access", true},
    // Made with a domain whose DNS the DC serves, above the well-known RIDs.
    {"DnsAdmins", "DnsAdmins", true},
    {"DnsUpdateProxy", "DnsUpdateProxy", true},
    {"ProtectedUsers", "Protected Users", true},
    {"KeyAdmins", "Key Admins", true},
    {"RemoteManagementUsers", "Remote Management Users", true},
    {"AnOrdinaryUser", "jsmith", false},
    {"APrefixOfABuiltIn", "Admin", false},
    {"ABuiltInWithMore", "Administrators2", false},
};

class BuiltInAccountTest : public ::testing::TestWithParam<BuiltInRow> {};

TEST_P(BuiltInAccountTest, IsOneADomainIsMadeWith) {
    EXPECT_EQ(IsBuiltInAccount(GetParam().account), GetParam().builtIn) << GetParam().account;
}

INSTANTIATE_TEST_SUITE_P(TargetRules, BuiltInAccountTest, ::testing::ValuesIn(kBuiltInRows),
                         testing::RowName());

}  // namespace
}  // namespace orvenda

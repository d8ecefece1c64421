// --verify against the test domain of two DCs (scripts/samba-dc test --dcs 2, labels `samba`
// and `multidc`): one user made on each DC under one name before they replicate, as a load
// carried on blindly on a second DC would leave it, and what the verify of each DC says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/batch/piped_program.h"
#include "tests/batch/program_copy.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_domain.h"

namespace orvenda {
namespace {

using ::testing::HasSubstr;
using testing::Dc;
using testing::ProgramResult;

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

TEST(MultiDcVerifyTest, AUserMadeOnBothDcsBeforeTheyReplicateIsADuplicateOnEach) {
    const std::optional<testing::TestDomain> domain = testing::TestDomain::FromEnvironment();
    if (!domain) GTEST_SKIP() << testing::kNoTwoDcDomain;
    const std::string dcs[] = {domain->ServerName(Dc::First), domain->ServerName(Dc::Second)};
    for (const std::string& dc : dcs) {
        const ProgramResult made = testing::RunProgram(
            "/usr/bin/net",
            {"rpc", "user", "add", "vtwin", "-S", dc, "-A", Setting("ORVENDA_AUTH_FILE")});
        ASSERT_EQ(made.status, 0) << dc << ": " << made.out << made.err;
    }
    ASSERT_TRUE(domain->Replicate());

    const testing::TempFolder data;
    const std::string users = data.WriteFile("users.txt", "vtwin,,,,,,\r\n");
    const testing::ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    for (const std::string& dc : dcs) {
        const testing::ProgramCopy copy;
        const ProgramResult verify = testing::RunProgram(
            copy.program(),
            {"--machine", dc, "--no-pdc", "--verify", "--format", "json", "--users", users});
        EXPECT_EQ(verify.status, 2) << dc << ": " << verify.out << verify.err;
        EXPECT_THAT(verify.out,
                    HasSubstr("\"duplicates\": [{\"kind\": \"user\", \"name\": \"vtwin\", "
                              "\"accounts\": 2}]"))
            << dc;
        EXPECT_THAT(verify.out, HasSubstr("\"verdict\": \"does-not-hold\", \"reasons\": "
                                          "[\"duplicate: the target holds more than one account "
                                          "named 'vtwin'\"]"))
            << dc;
    }

    // The twins and their conflict object go, for the tests that count what the DCs hold.
    EXPECT_TRUE(domain->RemoveAccountsNamed("vtwin"));
    EXPECT_TRUE(domain->Replicate());
    EXPECT_EQ(domain->ConflictObjects(Dc::First), 0);
}

}  // namespace
}  // namespace orvenda

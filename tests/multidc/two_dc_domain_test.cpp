// The two-DC test domain itself (scripts/samba-dc test --dcs 2, label `multidc`): what one DC
// is told reaches the other, a killed DC stops answering while the other goes on, and the
// tests' own counts see a duplicate and a conflict object where replication makes them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/netapi/diagnostics.h"
#include "platform/netapi/provider.h"
#include "platform/netapi/samba/samba_provider.h"
#include "program/accounts/operation_result.h"
#include "tests/batch/piped_program.h"
#include "tests/batch/program_copy.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_domain.h"

namespace orvenda {
namespace {

using testing::Dc;
using testing::ProgramResult;

std::string AuthFile() {
    const char* file = std::getenv("ORVENDA_AUTH_FILE");
    return file == nullptr ? "" : file;
}

class TwoDcDomainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!domain_) {
            GTEST_SKIP() << testing::kNoTwoDcDomain;
        }
    }
    void TearDown() override {
        if (dc1Killed_) {
            EXPECT_TRUE(domain_->Start(Dc::First));  // for the next test
        }
    }

    void KillDc1() {
        ASSERT_TRUE(domain_->Kill(Dc::First));
        dc1Killed_ = true;
    }

    // The status of one lookup of the Administrator on that DC, through the samba provider,
    // and why it failed.
    std::pair<int32_t, std::string> LookupOn(Dc dc) const {
        const std::string server = "\\\\" + domain_->ServerName(dc);
        uint8_t* entry = nullptr;
        netapi::ForgetReportedProblems();
        const auto status = static_cast<int32_t>(
            provider_->NetUserGetInfo(server.c_str(), "Administrator", 0, &entry));
        provider_->NetApiBufferFree(entry);
        return {status, netapi::ReportedProblems()};
    }

    static bool Unreachable(int32_t status) {
        CallOutcome call;
        call.status = status;
        OperationResult result;
        result.calls.push_back(call);
        return result.TargetUnreachable();
    }

    const std::optional<testing::TestDomain> domain_ = testing::TestDomain::FromEnvironment();
    const std::unique_ptr<netapi::Provider> provider_ = netapi::samba::MakeSambaProvider();
    bool dc1Killed_ = false;
};

TEST_F(TwoDcDomainTest, UserLoadedThroughDc1IsOnDc2OnceReplicated) {
    const testing::TempFolder data;
    const std::string users = data.WriteFile("users.txt", "relayed, Relayed User,,,,,\r\n");
    const testing::ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;
    const ProgramResult load = testing::RunProgram(
        copy.program(), {"--machine", domain_->ServerName(Dc::First), "--no-pdc", "--users",
                         users, "--passwords", "username", "--yes"});
    ASSERT_EQ(load.status, 0) << load.err;

    ASSERT_TRUE(domain_->Replicate());
    EXPECT_EQ(domain_->AccountsNamed(Dc::First, "relayed"), 1);
    EXPECT_EQ(domain_->AccountsNamed(Dc::Second, "relayed"), 1);
    EXPECT_EQ(domain_->ConflictObjects(Dc::Second), 0);

    EXPECT_TRUE(domain_->RemoveAccountsNamed("relayed"));
    ASSERT_TRUE(domain_->Replicate());
    EXPECT_EQ(domain_->AccountsNamed(Dc::Second, "relayed"), 0);
}

// One provider, as a load keeps it, turning from DC to DC.
TEST_F(TwoDcDomainTest, KilledDcIsUnreachableWhileTheOtherAnswersUntilStartedAgain) {
    using Lookup = std::pair<int32_t, std::string>;
    ASSERT_EQ(LookupOn(Dc::First), Lookup(0, ""));
    ASSERT_EQ(LookupOn(Dc::Second), Lookup(0, ""));
    KillDc1();
    const auto [dead, why] = LookupOn(Dc::First);
    EXPECT_TRUE(Unreachable(dead)) << "status " << dead << ": " << why;
    EXPECT_EQ(LookupOn(Dc::Second), Lookup(0, ""));

    ASSERT_TRUE(domain_->Start(Dc::First));
    dc1Killed_ = false;
    EXPECT_EQ(LookupOn(Dc::First), Lookup(0, ""));
}

// One name created on both DCs before either hears of the other's: replication keeps both
// accounts, one renamed as a conflict object, on each DC.
TEST_F(TwoDcDomainTest, SameAccountMadeOnBothDcsIsCountedTwiceWithAConflictObject) {
    const std::string name = "twin";
    testing::PipedProgram onDc1("/usr/bin/net", {"rpc", "user", "add", name, "-S",
                                                 domain_->ServerName(Dc::First), "-A", AuthFile()});
    testing::PipedProgram onDc2("/usr/bin/net", {"rpc", "user", "add", name, "-S",
                                                 domain_->ServerName(Dc::Second), "-A", AuthFile()});
    ASSERT_EQ(onDc1.Finish(), 0) << onDc1.err();
    ASSERT_EQ(onDc2.Finish(), 0) << onDc2.err();

    ASSERT_TRUE(domain_->Replicate());
    for (const Dc dc : {Dc::First, Dc::Second}) {
        EXPECT_EQ(domain_->AccountsNamed(dc, name), 2);
        EXPECT_EQ(domain_->ConflictObjects(dc), 1);
    }

    EXPECT_TRUE(domain_->RemoveAccountsNamed(name));
    ASSERT_TRUE(domain_->Replicate());
    for (const Dc dc : {Dc::First, Dc::Second}) {
        EXPECT_EQ(domain_->AccountsNamed(dc, name), 0);
        EXPECT_EQ(domain_->ConflictObjects(dc), 0);
    }
}

}  // namespace
}  // namespace orvenda

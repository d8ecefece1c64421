// A load into the two-DC domain whose DC dies under it (SIGKILL of dc1's samba at a random
// moment): it goes on on dc2, holds back what only dc1 can tell, and once dc1 is back a
// resume settles that; after replication every user exists once on each DC, with no
// conflict object, and UserPass.txt lists each once. And a load on dc2 that uses up its
// relative IDs while dc1, the RID master, is down: it stops, resumable, until dc1 is back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/piped_program.h"
#include "tests/batch/program_copy.h"
#include "tests/support/log_file.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_domain.h"

namespace orvenda {
namespace {

using testing::Dc;

constexpr int kUsers = 60;

std::string UserName(const std::string& prefix, int number) {
    const std::string digits = std::to_string(number);
    return prefix + std::string(3 - digits.size(), '0') + digits;
}

// A user file of the users `prefix`001 to `prefix` and `count`, no field but the name.
std::string WriteUserFile(const testing::TempFolder& folder, const std::string& prefix, int count) {
    std::string lines;
    for (int user = 1; user <= count; ++user) lines += UserName(prefix, user) + ",,,,,,\r\n";
    return folder.WriteFile("users.txt", lines);
}

// After replication, each of those users exists once on each DC, with no conflict object, and
// UserPass.txt lists each once; then they are removed from both DCs for the next test, which
// makes the same names: one left on dc2 would be found there as already made.
void ExpectEachUserOnceOnEachDc(const testing::TestDomain& domain,
                                const testing::ProgramCopy& copy, const std::string& prefix,
                                int count) {
    ASSERT_TRUE(domain.Replicate());
    const std::string passwords = testing::ReadFileBytes(copy.PathOf("UserPass.txt"));
    for (int user = 1; user <= count; ++user) {
        const std::string name = UserName(prefix, user);
        EXPECT_EQ(domain.AccountsNamed(Dc::First, name), 1) << name;
        EXPECT_EQ(domain.AccountsNamed(Dc::Second, name), 1) << name;
        const std::regex listed("\r\n" + name + " ");
        EXPECT_EQ(std::distance(std::sregex_iterator(passwords.begin(), passwords.end(), listed),
                                std::sregex_iterator()),
                  1)
            << name;
    }
    EXPECT_EQ(domain.ConflictObjects(Dc::First), 0);
    EXPECT_EQ(domain.ConflictObjects(Dc::Second), 0);
    for (int user = 1; user <= count; ++user) {
        EXPECT_TRUE(domain.RemoveAccountsNamed(UserName(prefix, user)));
    }
    EXPECT_TRUE(domain.Replicate());
}

// How the load names its target: the domain, or dc1 as a machine whose domain's PDC it is (a
// dead machine cannot say which domain it belonged to).
struct TargetRow {
    const char* name;
    bool byDomain;
};

class ControllerFailoverTargetTest : public ::testing::TestWithParam<TargetRow> {};

TEST_P(ControllerFailoverTargetTest, DcKilledMidLoadIsReplacedWithoutADuplicate) {
    const std::optional<testing::TestDomain> domain = testing::TestDomain::FromEnvironment();
    if (!domain) GTEST_SKIP() << testing::kNoTwoDcDomain;
    const testing::TempFolder data;
    const std::string users = WriteUserFile(data, "fo", kUsers);
    const testing::ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;

    const std::vector<std::string> target =
        GetParam().byDomain ? std::vector<std::string>{"--domain", domain->domain()}
                            : std::vector<std::string>{"--machine", domain->ServerName(Dc::First)};
    std::vector<std::string> arguments = target;
    for (const char* argument : {"--users", users.c_str(), "--passwords", "random", "--dc-wait",
                                 "2", "--no-pause", "--yes"}) {
        arguments.emplace_back(argument);
    }
    testing::PipedProgram load(copy.program(), arguments);
    ASSERT_TRUE(load.WaitForError("Loading..."));
    std::mt19937 random{std::random_device{}()};
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution(500, 3000)(random)));
    ASSERT_TRUE(domain->Kill(Dc::First));
    const std::time_t killed = std::time(nullptr);
    const int status = load.Finish();
    const std::string log = testing::ReadFileBytes(copy.PathOf("Orvenda.Log"));
    // Lines held back leave the load unfinished, and the exit status says so.
    EXPECT_EQ(status, log.find("unconfirmed until") != std::string::npos ? 1 : 0) << load.err();
    EXPECT_THAT(log, ::testing::HasSubstr("does not answer: the load goes on on"));
    // The switch as the log tells it, against the moment of the kill (whole seconds).
    char killedAt[16];
    std::strftime(killedAt, sizeof killedAt, "%H:%M:%S", std::localtime(&killed));
    std::cout << "dc1 killed at " << killedAt << "\n";
    const std::regex failover("[^\n]*(does not answer|found made|unconfirmed)[^\n]*\n");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), failover);
         it != std::sregex_iterator(); ++it) {
        std::cout << it->str();
    }

    ASSERT_TRUE(domain->Start(Dc::First));
    if (log.find("unconfirmed until") != std::string::npos) {
        const testing::ProgramResult resume =
            testing::RunProgram(copy.program(), {"--resume", "--yes", "--no-pause"});
        EXPECT_EQ(resume.status, 0) << resume.err;
    }
    ExpectEachUserOnceOnEachDc(*domain, copy, "fo", kUsers);
}

INSTANTIATE_TEST_SUITE_P(Targets, ControllerFailoverTargetTest,
                         ::testing::Values(TargetRow{"Domain", true},
                                           TargetRow{"PdcOfMachine", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ControllerFailoverDomainTest, RidPoolUsedUpWithTheRidMasterDownStopsTheLoadResumably) {
    const std::optional<testing::TestDomain> domain = testing::TestDomain::FromEnvironment();
    if (!domain) GTEST_SKIP() << testing::kNoTwoDcDomain;
    constexpr int kRidUsers = 10;
    const testing::TempFolder data;
    const std::string users = WriteUserFile(data, "rd", kRidUsers);
    const testing::ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;
    ASSERT_TRUE(domain->Kill(Dc::First));
    // One for the connection test's user, three for the first three lines.
    ASSERT_TRUE(domain->LeaveRelativeIds(Dc::Second, 4));

    const testing::ProgramResult load = testing::RunProgram(
        copy.program(), {"--domain", domain->domain(), "--users", users, "--passwords", "random",
                         "--dc-wait", "2", "--no-pause", "--yes"});
    EXPECT_EQ(load.status, 1) << load.err;
    const std::string stop =
        " has no relative IDs left to give new accounts, and the RID master does not answer: "
        "the load stopped at line 4 of the user file. Start the RID master again, or seize the "
        "RID master role on a domain controller that runs (samba-tool fsmo seize --role=rid), "
        "then run orvenda --resume.";
    EXPECT_THAT(load.out + load.err, ::testing::HasSubstr(stop));
    EXPECT_THAT(testing::ReadFileBytes(copy.PathOf("Orvenda.Log")), ::testing::HasSubstr(stop));
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("Orvenda.Rejects.Users.txt")));
    EXPECT_EQ(domain->AccountsNamed(Dc::Second, UserName("rd", 3)), 1);
    EXPECT_EQ(domain->AccountsNamed(Dc::Second, UserName("rd", 4)), 0);

    // dc2's first create after dc1 is back is refused while the new pool is on its way.
    ASSERT_TRUE(domain->Start(Dc::First));
    const testing::ProgramResult resume =
        testing::RunProgram(copy.program(), {"--resume", "--yes", "--no-pause"});
    EXPECT_EQ(resume.status, 0) << resume.out << resume.err;
    ExpectEachUserOnceOnEachDc(*domain, copy, "rd", kRidUsers);
    EXPECT_TRUE(domain->WaitForRelativeIds(Dc::Second));
}

}  // namespace
}  // namespace orvenda

// A load spread over the two DCs of the test domain (scripts/samba-dc test --dcs 2, label
// `multidc`): no account is made on both, and after replication each DC holds every account
// once, every membership, and no conflict object.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "program/spread/spread_rule.h"
#include "tests/batch/piped_program.h"
#include "tests/batch/program_copy.h"
#include "tests/support/log_file.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_domain.h"

namespace orvenda {
namespace {

using testing::Dc;
using testing::ReadFileBytes;
using testing::ScopedEnvironment;
using testing::TempFolder;

constexpr int kUsers = 100;
constexpr int kGroups = 5;

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// Appended piece by piece: GCC 12 at -O3 takes "spu" + std::to_string(1) for an overlapping
// copy (a false -Wrestrict).
std::string Numbered(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}
std::string UserName(int i) { return Numbered("spu", i); }
std::string GroupName(int i) { return Numbered("spg", i); }

// How many members the group `name` has in the DC database `sam`.
std::size_t MembersOn(const std::string& sam, const std::string& name) {
    const std::string out =
        testing::RunProgram("/usr/bin/ldbsearch",
                            {"-H", sam, "(sAMAccountName=" + name + ")", "member"})
            .out;
    const std::regex member("(^|\n)member: ", std::regex::icase);
    return static_cast<std::size_t>(std::distance(
        std::sregex_iterator(out.begin(), out.end(), member), std::sregex_iterator()));
}

class SpreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!domain_) GTEST_SKIP() << testing::kNoTwoDcDomain;
    }

    const std::optional<testing::TestDomain> domain_ = testing::TestDomain::FromEnvironment();
    TempFolder data;
};

TEST_F(SpreadTest, EveryAccountIsMadeOnOneDcAndReplicatesWithoutConflict) {
    std::string groups;
    std::string users;
    std::string relationships;
    for (int g = 0; g < kGroups; ++g) groups += GroupName(g) + ",Spread group\r\n";
    for (int i = 0; i < kUsers; ++i) {
        users += UserName(i);
        users += Numbered(",Spread User ", i);
        users += ",,,,,\r\n";
        // A member made on the other DC than its group is waited for there.
        relationships += UserName(i) + "," + GroupName(i % kGroups) + "\r\n";
    }
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;
    const testing::ProgramResult run = testing::RunProgram(
        copy.program(), {"--domain", domain_->domain(), "--spread", "--yes", "--no-pause",
                         "--passwords", "random", "--groups", data.WriteFile("groups.txt", groups),
                         "--users", data.WriteFile("users.txt", users), "--relationships",
                         data.WriteFile("rel.txt", relationships)});
    const std::string log = ReadFileBytes(copy.PathOf("Orvenda.Log"));
    ASSERT_EQ(run.status, 0) << run.out << run.err << log;

    // The log names the DCs, the PDC first, and the DC of each line: the one the rule chose.
    std::smatch dcs;
    ASSERT_TRUE(
        std::regex_search(log, dcs, std::regex(R"(writable domain controllers (\S+), (\S+): )")))
        << log;
    const std::vector<std::string> servers = {dcs[1], dcs[2]};
    std::set<std::string> used;
    for (int i = 0; i < kUsers; ++i) {
        const std::string server = servers[DcIndexOfAccount(UserName(i), 2)];
        used.insert(server);
        EXPECT_NE(log.find(Numbered("Line ", i + 1) + " on " + server + "\r\n"), std::string::npos)
            << UserName(i);
    }
    EXPECT_EQ(used.size(), 2u);

    ASSERT_TRUE(domain_->Replicate());
    for (const Dc dc : {Dc::First, Dc::Second}) {
        const std::string where = domain_->ServerName(dc);
        for (int i = 0; i < kUsers; ++i) {
            EXPECT_EQ(domain_->AccountsNamed(dc, UserName(i)), 1) << UserName(i) << " on " << where;
        }
        for (int g = 0; g < kGroups; ++g) {
            EXPECT_EQ(domain_->AccountsNamed(dc, GroupName(g)), 1)
                << GroupName(g) << " on " << where;
        }
        EXPECT_EQ(domain_->ConflictObjects(dc), 0) << where;
    }
    // Every membership, read from each DC's own database.
    for (const char* samSetting : {"ORVENDA_TEST_DC_SAM", "ORVENDA_TEST_DC2_SAM"}) {
        for (int g = 0; g < kGroups; ++g) {
            EXPECT_EQ(MembersOn(Setting(samSetting), GroupName(g)),
                      static_cast<std::size_t>(kUsers / kGroups))
                << samSetting << " " << GroupName(g);
        }
    }

    // Each user once in the password file, with its password.
    const std::string passwords = ReadFileBytes(copy.PathOf("UserPass.txt"));
    for (int i = 0; i < kUsers; ++i) {
        const std::regex line("(^|\n)" + UserName(i) + " +\\S+\r\n");
        EXPECT_EQ(std::distance(std::sregex_iterator(passwords.begin(), passwords.end(), line),
                                std::sregex_iterator()),
                  1)
            << UserName(i);
    }
}

}  // namespace
}  // namespace orvenda

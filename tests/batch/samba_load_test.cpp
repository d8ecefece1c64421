// Whole runs of the program against the test domain controller (scripts/samba-dc, label
// `samba`): the same run as on the embedded database gives the same log and the same
// accounts, checked on the DC with samba-tool; faults give a clear message and change nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/computer_name.h"
#include "tests/batch/piped_program.h"
#include "tests/batch/program_copy.h"
#include "tests/support/fresh_account_database.h"
#include "tests/support/log_file.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramResult;
using testing::ScopedEnvironment;

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

struct Outcome {
    ProgramResult result;
    std::string log;  // time column and server masked
};

class SambaLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (dc_.empty()) GTEST_SKIP() << "no test DC: run through scripts/samba-dc";
    }
    void TearDown() override {
        if (complexPasswords_) SetComplexPasswords(false);  // the next test's policy
    }

    // The domain's password complexity, which scripts/samba-dc turns off.
    void SetComplexPasswords(bool on) {
        OnDc({"domain", "passwordsettings", "set", on ? "--complexity=on" : "--complexity=off"});
        complexPasswords_ = on;
    }

    // One run of a copy of the program on the embedded database (this computer) or the DC
    // (its domain, found by name).
    Outcome RunOn(bool samba, std::vector<std::string> arguments) const {
        const ScopedEnvironment provider("ORVENDA_NETAPI", samba ? "samba" : "embedded");
        const testing::ProgramCopy copy;
        const std::vector<std::string> target =
            samba ? std::vector<std::string>{"--domain", domain_}
                  : std::vector<std::string>{"--machine", computer_, "--no-pdc"};
        arguments.insert(arguments.begin(), target.begin(), target.end());
        Outcome outcome{testing::RunProgram(copy.program(), arguments), {}};
        outcome.log = testing::MaskedLog(copy.PathOf("Orvenda.Log"));
        ReplaceAll(outcome.log, "'\\\\" + computer_ + "'", "'\\\\SERVER'");
        ReplaceAll(outcome.log, "'\\\\DC1'", "'\\\\SERVER'");
        return outcome;
    }

    // What samba-tool says on the DC, reading its database directly (not through libnetapi).
    std::string OnDc(std::vector<std::string> arguments) const {
        arguments.insert(arguments.end(), {"-H", sam_});
        return testing::RunProgram("/usr/bin/samba-tool", arguments).out;
    }

    // The members of a group on the DC, sorted.
    std::vector<std::string> MembersOnDc(const char* group) const {
        std::istringstream lines(OnDc({"group", "listmembers", group}));
        std::vector<std::string> members;
        for (std::string line; std::getline(lines, line);) members.push_back(line);
        std::sort(members.begin(), members.end());
        return members;
    }

    std::string File(const char* name, const char* content) const {
        return data_.WriteFile(name, content);
    }

    // The embedded runs' database, for the whole test as the DC is.
    testing::FreshAccountDatabase database_;
    const std::string dc_ = Setting("ORVENDA_TEST_DC_SERVER");
    const std::string domain_ = Setting("ORVENDA_TEST_DC_DOMAIN");
    const std::string sam_ = Setting("ORVENDA_TEST_DC_SAM");
    const std::string computer_ = platform::system::ComputerName();
    testing::TempFolder data_;
    bool complexPasswords_ = false;
};

TEST_F(SambaLoadTest, LoadAndDeleteGiveTheEmbeddedDatabasesLogAndAccounts) {
    const std::string groups = File("groups.txt",
                                    "Sales Staff, All sales people\r\nSales Managers,\r\n#LOCAL\r\n"
                                    "Sales Printers, Print operators\r\n");
    const std::string users = File("users.txt",
                                   "jsmith, John Smith, Sales assistant, D:\\HOME\\JSMITH, H:, "
                                   "START.BAT, D:\\PROFILES\\JSMITH\r\nmbrown,,,,,,\r\n"
                                   "bad user,,,\r\n");
    const std::string relationships =
        File("rel.txt",
             "jsmith, Sales Staff\r\n#GROUP_HAS_USERS\r\nSales Managers, mbrown, jsmith, nobody\r\n"
             "#LOCAL\r\n#USER_IN_GROUPS\r\njsmith, Sales Printers\r\n#GROUP_IN_GROUPS\r\n"
             "Sales Staff, Sales Printers\r\n");
    const std::vector<std::string> load = {
        "--groups",    groups,        "--users",  users,  "--relationships",
        relationships, "--passwords", "username", "--yes"};
    const Outcome embedded = RunOn(false, load);
    const Outcome samba = RunOn(true, load);
    EXPECT_EQ(samba.result.status, 2) << samba.result.err;
    EXPECT_EQ(samba.result.status, embedded.result.status);
    EXPECT_EQ(samba.log, embedded.log);
    EXPECT_EQ(samba.result.out, embedded.result.out);

    const std::string jsmith = OnDc({"user", "show", "jsmith"});
    EXPECT_THAT(jsmith, HasSubstr("userAccountControl: 512\n"));  // enabled, normal
    EXPECT_THAT(jsmith, HasSubstr("pwdLastSet: 0\n"));            // must change at next logon
    EXPECT_THAT(jsmith, HasSubstr("displayName: John Smith\n"));
    EXPECT_THAT(jsmith, HasSubstr("homeDirectory: D:\\HOME\\JSMITH\n"));
    EXPECT_THAT(MembersOnDc("Sales Staff"), ElementsAre("jsmith"));
    EXPECT_THAT(MembersOnDc("Sales Managers"), ElementsAre("jsmith", "mbrown"));
    EXPECT_THAT(MembersOnDc("Sales Printers"), ElementsAre("Sales Staff", "jsmith"));

    const std::vector<std::string> remove = {"--groups", groups,   "--users", users,
                                             "--action", "delete", "--yes"};
    const Outcome embeddedDelete = RunOn(false, remove);
    const Outcome sambaDelete = RunOn(true, remove);
    EXPECT_EQ(sambaDelete.log, embeddedDelete.log);
    EXPECT_EQ(OnDc({"user", "show", "jsmith"}), "");
    EXPECT_EQ(OnDc({"group", "show", "Sales Printers"}), "");
}

TEST_F(SambaLoadTest, PasswordsThatNeverExpireAndNoMustChange) {
    const std::string users = File("users.txt", "kjones,,,,,,\r\n");
    const Outcome samba =
        RunOn(true, {"--users", users, "--passwords", "random", "--no-must-change", "--yes"});
    EXPECT_EQ(samba.result.status, 0) << samba.result.err;
    const std::string kjones = OnDc({"user", "show", "kjones"});
    // Enabled, normal, password never expires, and so no change due.
    EXPECT_THAT(kjones, HasSubstr("userAccountControl: 66048\n"));
    EXPECT_THAT(kjones, HasSubstr("pwdLastSet: 1"));
    RunOn(true, {"--users", users, "--action", "delete", "--yes"});
    EXPECT_EQ(OnDc({"user", "show", "kjones"}), "");
}

// A default domain's policy (complexity on) refuses simple passwords, the test user's too: the
// run stops at the connection test, the log says why, and no account is left behind.
TEST_F(SambaLoadTest, PasswordRefusedByThePolicyStopsTheRunAndLeavesNoUser) {
    const std::string users = File("users.txt", "pwuser,,,,,,\r\n");
    SetComplexPasswords(true);
    const Outcome samba = RunOn(true, {"--users", users, "--passwords", "username", "--yes"});
    SetComplexPasswords(false);
    EXPECT_EQ(samba.result.status, 1) << samba.result.err;
    EXPECT_THAT(samba.log, HasSubstr("A password update rule has been violated."));
    EXPECT_THAT(samba.result.err, HasSubstr("Failed to add test user"));
    EXPECT_EQ(OnDc({"user", "show", "pwuser"}), "");
    EXPECT_THAT(OnDc({"user", "list"}), Not(HasSubstr("Test")));
}

// Each fault stops the run before the load with a message that says what to do, shows no
// credential, and leaves no account behind.
struct FaultCase {
    const char* name;
    const char* authFile;  // content; "": none at all; null: the DC's own
    mode_t mode;
    const char* domain;  // null: the DC's
    const char* says;
};

class SambaFaultTest : public SambaLoadTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SambaFaultTest, StopsWithAClearMessage) {
    const FaultCase& row = GetParam();
    std::optional<ScopedEnvironment> authFile;
    if (row.authFile != nullptr && *row.authFile == '\0') {
        authFile.emplace("ORVENDA_AUTH_FILE", nullptr);
    } else if (row.authFile != nullptr) {
        const std::string path = File("auth", row.authFile);
        ::chmod(path.c_str(), row.mode);
        authFile.emplace("ORVENDA_AUTH_FILE", path.c_str());
    }
    std::vector<std::string> arguments = {"--test"};
    if (row.domain != nullptr) arguments = {"--domain", row.domain, "--test"};
    const testing::ProgramCopy copy;
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    if (row.domain == nullptr) arguments.insert(arguments.begin(), {"--domain", domain_});
    const ProgramResult run = testing::RunProgram(copy.program(), arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(row.says));
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("Wrong#Pass1")));
}

const FaultCase kFaults[] = {
    {"WrongPassword", "username = Administrator\npassword = Wrong#Pass1\n", 0600, nullptr,
     "refused the credentials"},
    {"AuthFileOthersCanRead", "username = Administrator\npassword = Wrong#Pass1\n", 0644, nullptr,
     "chmod 600"},
    {"NoCredentials", "", 0, nullptr, "kinit"},
    {"UnknownDomain", nullptr, 0, "NOSUCHDOMAIN", "Unable to establish the PDC name"},
};

INSTANTIATE_TEST_SUITE_P(Faults, SambaFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace orvenda

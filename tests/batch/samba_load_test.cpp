// Whole runs of the program against the test domain controller (scripts/samba-dc, label
// `samba`): the same run as on the embedded database gives the same log and the same
// accounts, checked on the DC with samba-tool; faults give a clear message and change nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/computer_name.h"
#include "program/preview/preview_report.h"
#include "tests/batch/kill_loop.h"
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

// The lines of each file that a preview's JSON report says would fail; files without one are
// left out.
std::map<std::string, std::set<int32_t>> FailingLinesOfPreview(const std::string& json) {
    static const std::regex file(R"re(^  \{"kind": "\w+", "file": "(.*)", "lines": \[)re");
    static const std::regex line(R"re(^    \{"line": (\d+), .*"outcome": "([a-z-]+)")re");
    std::map<std::string, std::set<int32_t>> lines;
    std::string current;
    std::istringstream in(json);
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (std::regex_search(text, match, file)) {
            current = match[1];
        } else if (std::regex_search(text, match, line)) {
            for (const PreviewOutcome outcome : kAllPreviewOutcomes) {
                if (OutcomeWord(outcome) == match[2].str() && IsFailure(outcome)) {
                    lines[current].insert(std::stoi(match[1]));
                }
            }
        }
    }
    return lines;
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
        if (dcStopped_) ControlDc("start");                   // for the next test
        if (defaultPolicy_) SetDefaultPasswordPolicy(false);  // the next test's policy
    }

    // A new domain's password policy (complex passwords of at least seven characters), which
    // scripts/samba-dc turns off.
    void SetDefaultPasswordPolicy(bool on) {
        OnDc({"domain", "passwordsettings", "set", on ? "--complexity=on" : "--complexity=off",
              on ? "--min-pwd-length=7" : "--min-pwd-length=0"});
        defaultPolicy_ = on;
    }

    // One run of a copy of the program on the embedded database (this computer) or the DC
    // (its domain, found by name).
    Outcome RunOn(bool samba, const std::vector<std::string>& arguments) const {
        return RunOn(samba, TargetOf(samba), arguments);
    }

    std::vector<std::string> TargetOf(bool samba) const {
        return samba ? std::vector<std::string>{"--domain", domain_}
                     : std::vector<std::string>{"--machine", computer_, "--no-pdc"};
    }

    Outcome RunOn(bool samba, const std::vector<std::string>& target,
                  std::vector<std::string> arguments) const {
        const ScopedEnvironment provider("ORVENDA_NETAPI", samba ? "samba" : "embedded");
        const testing::ProgramCopy copy;
        arguments.insert(arguments.begin(), target.begin(), target.end());
        Outcome outcome{testing::RunProgram(copy.program(), arguments), {}};
        outcome.log = testing::MaskedLog(copy.PathOf("Orvenda.Log"));
        ReplaceAll(outcome.log, "'\\\\" + computer_ + "'", "'\\\\SERVER'");
        ReplaceAll(outcome.log, "'\\\\DC1'", "'\\\\SERVER'");
        // The completion text names the log by its full path, in each run's own folder.
        ReplaceAll(outcome.result.out, std::filesystem::path(copy.program()).parent_path().string(),
                   "FOLDER");
        return outcome;
    }

    // A run that writes no log (a verify, an export), which RunOn reads.
    ProgramResult RunWithoutLog(bool samba, std::vector<std::string> arguments) const {
        const ScopedEnvironment provider("ORVENDA_NETAPI", samba ? "samba" : "embedded");
        const testing::ProgramCopy copy;
        const std::vector<std::string> target = TargetOf(samba);
        arguments.insert(arguments.begin(), target.begin(), target.end());
        return testing::RunProgram(copy.program(), arguments);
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

    // Whether the DC holds a user of that name, asked over its own RPC, which answers at
    // once where samba-tool takes a second to start.
    bool HasUser(const std::string& name) const {
        return testing::RunProgram("/usr/bin/net", {"rpc", "user", "info", name, "-S", dc_, "-A",
                                                    Setting("ORVENDA_AUTH_FILE")})
                   .status == 0;
    }

    // The names of all users on the DC, one a line, with a line break before the first.
    std::string UsersOnDc() const {
        const ProgramResult list = testing::RunProgram(
            "/usr/bin/net", {"rpc", "user", "-S", dc_, "-A", Setting("ORVENDA_AUTH_FILE")});
        EXPECT_EQ(list.status, 0) << list.err;
        return "\n" + list.out;
    }

    // A Kerberos ticket for the user with `password` (kinit), kept apart from the operator's
    // credentials.
    ProgramResult LogOn(const std::string& name, const std::string& password) const {
        const ScopedEnvironment cache("KRB5CCNAME", ("FILE:" + data_.PathOf("ccache")).c_str());
        const ScopedEnvironment given("ORVENDA_TEST_PASSWORD", password.c_str());
        return testing::RunProgram(
            "/bin/sh", {"-c", "printf '%s\\n' \"$ORVENDA_TEST_PASSWORD\" | kinit \"$1\"", "sh",
                        name + "@" + Setting("ORVENDA_TEST_DC_REALM")});
    }

    // Stops or starts the DC's processes, keeping its domain (scripts/samba-dc).
    void ControlDc(const char* command) const {
        const ProgramResult result =
            testing::RunProgram(Setting("ORVENDA_TEST_DC_CONTROL"), {command});
        ASSERT_EQ(result.status, 0) << result.err;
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
    bool defaultPolicy_ = false;
    bool dcStopped_ = false;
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
             "Sales Staff, Sales Printers\r\n#GROUP_HAS_GROUPS\r\nSales Printers, Sales Managers, "
             "Nowhere\r\n");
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
    EXPECT_THAT(MembersOnDc("Sales Printers"),
                ElementsAre("Sales Managers", "Sales Staff", "jsmith"));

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

// Each action with each password choice: the same log as on the embedded database, and on
// the DC the account made, changed and deleted, must-change exactly when asked for.
struct PasswordCase {
    const char* name;
    const char* passwords;
};

class SambaActionTest : public SambaLoadTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(SambaActionTest, EachActionGivesTheEmbeddedDatabasesLogAndAccount) {
    const std::string user = std::string("act") + GetParam().passwords;
    const auto run = [&](const char* action, const char* fullName) {
        const std::string users = File("users.txt", (user + ", " + fullName + ",,,,,\r\n").c_str());
        const std::vector<std::string> arguments = {
            "--users", users, "--action", action, "--passwords", GetParam().passwords, "--yes"};
        const Outcome embedded = RunOn(false, arguments);
        const Outcome samba = RunOn(true, arguments);
        EXPECT_EQ(samba.result.status, 0) << action << ": " << samba.result.err;
        EXPECT_EQ(samba.log, embedded.log) << action;
        return OnDc({"user", "show", user});
    };

    const std::string added = run("add-ignore", "First Name");
    EXPECT_THAT(added, HasSubstr("displayName: First Name\n"));
    EXPECT_THAT(added, HasSubstr("userAccountControl: 512\n"));
    EXPECT_THAT(added, HasSubstr("pwdLastSet: 0\n"));
    EXPECT_THAT(run("add-ignore", "Ignored Name"), HasSubstr("displayName: First Name\n"));
    const std::string updated = run("add-update", "Second Name");
    EXPECT_THAT(updated, HasSubstr("displayName: Second Name\n"));
    EXPECT_THAT(updated, HasSubstr("userAccountControl: 512\n"));
    EXPECT_EQ(run("delete", ""), "");
}

INSTANTIATE_TEST_SUITE_P(Passwords, SambaActionTest,
                         ::testing::Values(PasswordCase{"None", "none"},
                                           PasswordCase{"UserName", "username"},
                                           PasswordCase{"Random", "random"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A machine target that names the DC loads into it directly, as into this computer's database.
TEST_F(SambaLoadTest, MachineTargetNamingTheDcLoadsIntoIt) {
    const std::string groups = File("groups.txt", "Machine Staff,\r\n");
    const std::string users = File("users.txt", "mtuser,,,,,,\r\n");
    const std::string relationships = File("rel.txt", "mtuser, Machine Staff\r\n");
    const std::vector<std::string> load = {"--groups",        groups,        "--users", users,
                                           "--relationships", relationships, "--yes"};
    const Outcome embedded = RunOn(false, load);
    const Outcome samba = RunOn(true, {"--machine", dc_}, load);
    EXPECT_EQ(samba.result.status, 0) << samba.result.err;
    EXPECT_EQ(samba.log, embedded.log);
    EXPECT_THAT(MembersOnDc("Machine Staff"), ElementsAre("mtuser"));
    const Outcome removed =
        RunOn(true, {"--machine", dc_},
              {"--groups", groups, "--users", users, "--action", "delete", "--yes"});
    EXPECT_EQ(removed.result.status, 0) << removed.result.err;
    EXPECT_EQ(OnDc({"user", "show", "mtuser"}), "");
}

// A default domain's policy (complexity on) refuses simple passwords, the test user's too: the
// run stops at the connection test, the log says why, and no account is left behind.
TEST_F(SambaLoadTest, PasswordRefusedByThePolicyStopsTheRunAndLeavesNoUser) {
    const std::string users = File("users.txt", "pwuser,,,,,,\r\n");
    SetDefaultPasswordPolicy(true);
    const Outcome samba = RunOn(true, {"--users", users, "--passwords", "username", "--yes"});
    SetDefaultPasswordPolicy(false);
    EXPECT_EQ(samba.result.status, 1) << samba.result.err;
    EXPECT_THAT(samba.log, HasSubstr("A password update rule has been violated."));
    EXPECT_THAT(samba.result.err, HasSubstr("Failed to add test user"));
    EXPECT_EQ(OnDc({"user", "show", "pwuser"}), "");
    EXPECT_THAT(OnDc({"user", "list"}), Not(HasSubstr("Test")));
}

// Under a new domain's policy strong passwords load: the test user's and every new user's are
// taken, and a password recorded in UserPass.txt gets its user a Kerberos ticket.
TEST_F(SambaLoadTest, StrongPasswordsLoadUnderTheDefaultPolicyAndLogOn) {
    const std::string users = File("users.txt", "strong1, Strong One,,,,,\r\nstrong2,,,,,,\r\n");
    SetDefaultPasswordPolicy(true);
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;
    const ProgramResult run =
        testing::RunProgram(copy.program(), {"--domain", domain_, "--users", users, "--passwords",
                                             "strong", "--no-must-change", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err << testing::ReadFileBytes(copy.PathOf("Orvenda.Log"));

    std::istringstream lines(testing::ReadFileBytes(copy.PathOf("UserPass.txt")));
    std::string user;
    std::string password;
    std::getline(lines, user);
    std::getline(lines, user);
    std::vector<std::string> recorded;
    while (lines >> user >> password) {
        recorded.push_back(user);
        EXPECT_GE(password.size(), 14u) << user;
        const ProgramResult kinit = LogOn(user, password);
        EXPECT_EQ(kinit.status, 0) << user << ": " << kinit.err;
    }
    EXPECT_NE(LogOn("strong1", "not-the-Password-1").status, 0) << "any password logs on";
    EXPECT_THAT(recorded, ElementsAre("strong1", "strong2"));
    SetDefaultPasswordPolicy(false);
    RunOn(true, {"--users", users, "--action", "delete", "--yes"});
    EXPECT_EQ(OnDc({"user", "show", "strong1"}), "");
}

// The DC stopped in the middle of a load: the load waits for it, finds no other DC of the
// domain and stops there, resumable, instead of failing every later line; what was applied
// before stays, and --resume finishes the load once the DC is back.
TEST_F(SambaLoadTest, DcStoppedInTheMiddleOfALoad) {
    constexpr int kUsers = 200;
    std::string lines;
    for (int i = 0; i < kUsers; ++i) lines += "stop" + std::to_string(1000 + i) + ",,,,,,\r\n";
    const std::string users = File("users.txt", lines.c_str());
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;
    testing::PipedProgram run(copy.program(),
                              {"--domain", domain_, "--users", users, "--dc-wait", "2", "--yes"});
    ASSERT_TRUE(run.WaitForError("Loading..."));
    // A few users made, then the DC goes away.
    for (int tries = 0; !HasUser("stop1004"); ++tries) {
        ASSERT_LT(tries, 600) << "the load never began: " << run.err();
    }
    ControlDc("stop");
    dcStopped_ = true;
    const int status = run.Finish();
    ControlDc("start");
    dcStopped_ = false;

    EXPECT_EQ(status, 1) << run.err();
    const std::string log = testing::ReadFileBytes(copy.PathOf("Orvenda.Log"));
    EXPECT_THAT(log, HasSubstr("does not answer"));
    EXPECT_THAT(log, HasSubstr("the rest is left to --resume once the target answers."));
    EXPECT_THAT(log, Not(HasSubstr("occurred on line"))) << "lines failed after the DC went away";
    const std::string onDc = UsersOnDc();
    int made = 0;
    for (int i = 0; i < kUsers; ++i) {
        made += onDc.find("\nstop" + std::to_string(1000 + i) + "\n") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(made, 5);
    EXPECT_LT(made, kUsers) << "the DC went away before the last line";

    // With the DC back, the load is finished from the first line the DC did not take.
    const ProgramResult resumed = testing::RunProgram(copy.program(), {"--resume", "--yes"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    const std::string afterResume = UsersOnDc();
    for (int i = 0; i < kUsers; ++i) {
        const std::string name = "stop" + std::to_string(1000 + i);
        EXPECT_NE(afterResume.find("\n" + name + "\n"), std::string::npos) << name;
    }
    RunOn(true, {"--users", users, "--action", "delete", "--yes"});
}

// A load to the DC killed outright half-way, then resumed: every user is on the DC, those
// applied again after the journal's last pause included.
TEST_F(SambaLoadTest, KilledHalfWayThenResumedLeavesEveryUserOnTheDc) {
    constexpr int kUsers = 150;
    std::string lines;
    for (int i = 0; i < kUsers; ++i) lines += "resume" + std::to_string(1000 + i) + ",,,,,,\r\n";
    const std::string users = File("users.txt", lines.c_str());
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;
    {
        testing::PipedProgram run(copy.program(), {"--domain", domain_, "--users", users, "--yes"});
        ASSERT_TRUE(run.WaitForError("Loading..."));
        // Past the pause at line 100, so that the journal has a point to resume from.
        for (int tries = 0; !HasUser("resume1105"); ++tries) {
            ASSERT_LT(tries, 600) << "the load never got that far: " << run.err();
        }
        run.Signal(SIGKILL);
        EXPECT_EQ(run.Finish(), 128 + SIGKILL);
    }
    EXPECT_FALSE(HasUser("resume" + std::to_string(1000 + kUsers - 1))) << "killed too late";

    const ProgramResult resumed = testing::RunProgram(copy.program(), {"--resume", "--yes"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, "Data load completed successfully.\n");
    const std::string onDc = UsersOnDc();
    for (int i = 0; i < kUsers; ++i) {
        const std::string name = "resume" + std::to_string(1000 + i);
        EXPECT_NE(onDc.find("\n" + name + "\n"), std::string::npos) << name;
    }
    EXPECT_THAT(testing::ReadFileBytes(copy.PathOf("Orvenda.Log")),
                HasSubstr("Resuming the interrupted data load after line 100 of " + users));
    RunOn(true, {"--users", users, "--action", "delete", "--yes"});
}

// With a Kerberos ticket of the operator's (kinit) and no authentication file, the run uses
// the ticket.
TEST_F(SambaLoadTest, KerberosTicketCacheWithoutAnAuthFile) {
    const std::string keytab = data_.PathOf("admin.keytab");
    const std::string principal = "Administrator@" + Setting("ORVENDA_TEST_DC_REALM");
    testing::RunProgram("/usr/bin/samba-tool",
                        {"domain", "exportkeytab", keytab, "--principal=" + principal, "-s",
                         Setting("ORVENDA_TEST_DC_CONFIG")});
    const ScopedEnvironment cache("KRB5CCNAME", ("FILE:" + data_.PathOf("ccache")).c_str());
    const ProgramResult kinit =
        testing::RunProgram("/usr/bin/kinit", {"-k", "-t", keytab, principal});
    ASSERT_EQ(kinit.status, 0) << kinit.err;
    const ScopedEnvironment noAuthFile("ORVENDA_AUTH_FILE", nullptr);
    const std::string users = File("users.txt", "kerbuser,,,,,,\r\n");
    const Outcome samba = RunOn(true, {"--users", users, "--yes"});
    EXPECT_EQ(samba.result.status, 0) << samba.result.err;
    EXPECT_THAT(OnDc({"user", "show", "kerbuser"}), HasSubstr("sAMAccountName: kerbuser\n"));
    RunOn(true, {"--users", users, "--action", "delete", "--yes"});
    EXPECT_EQ(OnDc({"user", "show", "kerbuser"}), "");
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

// A preview against the DC, through a provider that refuses every write: each line's forecast
// from what the DC holds, and the DC as it was.
TEST_F(SambaLoadTest, PreviewReadsTheDcAndChangesNothing) {
    const std::string groups = File("preview-groups.txt",
                                    "Preview Staff,\r\nDomain Users, All domain users\r\n"
                                    "#LOCAL\r\nPreview Printers,\r\n");
    const std::string users = File("preview-users.txt",
                                   "pjones, Pat Jones,,,,,\r\npjones,,,,,,\r\n"
                                   "Preview Staff,,,,,,\r\nAdministrator,,,,,,\r\n");
    const std::string relationships =
        File("preview-rel.txt",
             "pjones, Preview Staff\r\nAdministrator, Domain Admins\r\nnobody, Preview Staff\r\n");
    const std::string usersBefore = UsersOnDc();
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const ScopedEnvironment readOnly("ORVENDA_NETAPI_READ_ONLY", "1");
    const testing::ProgramCopy copy;
    const ProgramResult preview =
        testing::RunProgram(copy.program(), {"--domain", domain_, "--preview", "--groups", groups,
                                             "--users", users, "--relationships", relationships,
                                             "--action", "add-update", "--passwords", "username"});

    EXPECT_EQ(preview.status, 2) << preview.err;
    for (const char* line : {
             "  Line 1: global group 'Preview Staff': create\n",
             "  Line 2: global group 'Domain Users': update (no field changes)\n",
             "  Line 4: local group 'Preview Printers': create\n",
             "  Line 1: user 'pjones': create\n",
             "  Line 2: user 'pjones': update (FullName)\n",
             "  Line 3: user 'Preview Staff': name taken: the name is held by a global group\n",
             "  Line 1: 'pjones': membership added\n",
             "  Line 2: 'Administrator': already member: 'Administrator' is already a member of "
             "global group 'Domain Admins'\n",
             "  Line 3: 'nobody': member missing: there is no account 'nobody'\n",
             "Minimum password length: ",
         }) {
        EXPECT_THAT(preview.out, HasSubstr(line));
    }
    EXPECT_THAT(preview.out, HasSubstr("  Line 4: user 'Administrator': update ("));
    EXPECT_EQ(UsersOnDc(), usersBefore);
    EXPECT_EQ(OnDc({"group", "show", "Preview Staff"}), "");
    EXPECT_EQ(OnDc({"group", "show", "Preview Printers"}), "");
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("Orvenda.Log")));
}

// A load then its verify holds; a membership removed on the DC behind the load's back is found.
// The DC does not list a local group's members, so that membership is left unchecked, which does
// not fail the verify; a user's membership of Domain Users, its primary group, holds.
TEST_F(SambaLoadTest, VerifyHoldsAfterALoadAndFindsARemovedMembership) {
    const std::string groups =
        File("verify-groups.txt", "Verify Staff,Team\r\n#LOCAL\r\nVerify Printers,\r\n");
    const std::string users = File("verify-users.txt", "vjones,Val Jones,Desk 4,,,,\r\n");
    const std::string relationships =
        File("verify-rel.txt", "vjones,Verify Staff\r\n#LOCAL\r\nvjones,Verify Printers\r\n");
    const std::vector<std::string> files{"--groups",        groups,       "--users", users,
                                         "--relationships", relationships};
    std::vector<std::string> load{"--yes", "--no-pause"};
    load.insert(load.end(), files.begin(), files.end());
    ASSERT_EQ(RunOn(true, load).result.status, 0);
    const auto verifyOnDc = [this](const std::vector<std::string>& arguments) {
        return RunWithoutLog(true, arguments);
    };

    std::vector<std::string> verify{"--verify", "--action", "add-update", "--relationships",
                                    File("verify-primary.txt", "vjones,Domain Users\r\n")};
    const ProgramResult primary = verifyOnDc(verify);
    EXPECT_EQ(primary.status, 0) << primary.out << primary.err;
    verify.resize(3);
    verify.insert(verify.end(), files.begin(), files.end());
    const ProgramResult holds = verifyOnDc(verify);
    EXPECT_EQ(holds.status, 0) << holds.out << holds.err;
    EXPECT_THAT(holds.out, HasSubstr("  Line 3: 'vjones': unchecked: whether 'vjones' is a member "
                                     "of local group 'Verify Printers' cannot be read from the "
                                     "target\n"));
    EXPECT_THAT(holds.out,
                HasSubstr("  Total: 5 line(s): 4 holds, 0 does not hold, 1 unchecked\n"));

    OnDc({"group", "removemembers", "Verify Staff", "vjones"});
    const ProgramResult missing = verifyOnDc(verify);
    EXPECT_EQ(missing.status, 2) << missing.out << missing.err;
    EXPECT_THAT(missing.out,
                HasSubstr("  Line 1: 'vjones': does not hold: missing membership: "
                          "'vjones' is not a member of global group 'Verify Staff'\n"));

    const std::vector<std::string> remove{"--yes",    "--no-pause", "--action", "delete",
                                          "--groups", groups,       "--users",  users};
    ASSERT_EQ(RunOn(true, remove).result.status, 0);
    verify[2] = "delete";
    const ProgramResult gone = verifyOnDc(verify);
    EXPECT_EQ(gone.status, 0) << gone.out << gone.err;
}

// The DC exported and its export loaded into a fresh embedded database: the accounts, fields and
// global group memberships a load made on the DC hold there. The members of a local group, which
// the DC does not list, are said to be left out, on standard error and in the file.
TEST_F(SambaLoadTest, ExportOfTheDcLoadsIntoAFreshDatabase) {
    const std::string groups = File(
        "export-groups.txt", "Export Staff,Copied team\r\n#LOCAL\r\nExport Printers,Queue\r\n");
    const std::string users =
        File("export-users.txt", "ejones,Eve Jones,Desk 5,\\\\srv\\home\\ejones,H:,start.bat,\r\n");
    const std::string global = File("export-rel.txt", "ejones,Export Staff\r\n");
    const std::string local = File("export-local.txt", "#LOCAL\r\nejones,Export Printers\r\n");
    ASSERT_EQ(RunOn(true, {"--yes", "--no-pause", "--groups", groups, "--users", users,
                           "--relationships", global})
                  .result.status,
              0);
    ASSERT_EQ(RunOn(true, {"--yes", "--no-pause", "--relationships", local}).result.status, 0);

    const std::string folder = data_.PathOf("export");
    const ProgramResult exported = RunWithoutLog(true, {"--export", folder});
    EXPECT_EQ(exported.status, 2) << exported.out << exported.err;
    EXPECT_THAT(exported.err, HasSubstr("orvenda: Left out the members of local group 'Export "
                                        "Printers': the target does not list them ("));
    const std::string relationships = testing::ReadFileBytes(folder + "/relationships.txt");
    EXPECT_THAT(relationships,
                HasSubstr("\r\n## Left out the members of local group 'Export Printers': "));
    EXPECT_THAT(relationships, HasSubstr("\r\nExport Staff,ejones\r\n"));
    const std::string exportedUsers = testing::ReadFileBytes(folder + "/users.txt");
    for (const char* builtIn : {"Administrator,", "krbtgt,", "Guest,"}) {
        EXPECT_THAT(exportedUsers, Not(HasSubstr(builtIn))) << builtIn;
    }

    {
        const testing::FreshAccountDatabase fresh;
        const Outcome copied =
            RunOn(false, {"--yes", "--no-pause", "--groups", folder + "/groups.txt", "--users",
                          folder + "/users.txt", "--relationships", folder + "/relationships.txt"});
        EXPECT_EQ(copied.result.status, 0) << copied.result.out << copied.result.err << copied.log;
        const ProgramResult holds =
            RunWithoutLog(false, {"--verify", "--action", "add-update", "--groups", groups,
                                  "--users", users, "--relationships", global});
        EXPECT_EQ(holds.status, 0) << holds.out << holds.err;
    }

    ASSERT_EQ(RunOn(true, {"--yes", "--no-pause", "--action", "delete", "--groups", groups,
                           "--users", users})
                  .result.status,
              0);
}

// Loads of random passwords into the DC killed at random points and resumed: every user is
// there, and each user UserPass.txt lists gets a Kerberos ticket with its password.
TEST_F(SambaLoadTest, KilledAndResumedLoadsListExactlyTheUsersTheyCreated) {
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    const testing::ProgramCopy copy;
    testing::KillLoop loop(
        copy.program(),
        {.arguments = {"--domain", domain_, "--no-must-change"},  // else kinit refuses
         .exists = [this](const std::string& user) { return HasUser(user); },
         .passwordWorks =
             [this](const std::string& user, const std::string& password) {
                 return LogOn(user, password).status == 0;
             },
         .holdBusy = {},
         .firstKillDelayMilliseconds = 3000});
    loop.Run(2, "kl", 12);
}

// On the DC as on the embedded database, a preview fails the lines that the run then fails: a
// new user named with Domain Users, local-group members written DOMAIN\\name or in another
// domain, built-in accounts to delete; and the files that clean up after them.
TEST_F(SambaLoadTest, PreviewFailsTheLinesTheRunFails) {
    const std::string groups =
        File("agree-groups.txt", "Agree Staff,\r\n#LOCAL\r\nAgree Printers,\r\n");
    const std::string users = File("agree-users.txt", "agreeu,,,,,,\r\n");
    const std::string relationships =
        File("agree-rel.txt", ("agreeu, Domain Users, Agree Staff\r\n#LOCAL\r\n#GROUP_HAS_USERS\r\n"
                               "Agree Printers, " +
                               domain_ + "\\agreeu\r\nAgree Printers, ELSEWHERE\\agreeu\r\n")
                                  .c_str());
    const std::string builtInGroups =
        File("builtin-groups.txt", "Domain Users,\r\n#LOCAL\r\nAdministrators,\r\n");
    const std::string builtInUsers =
        File("builtin-users.txt", "Administrator,,,,,,\r\nkrbtgt,,,,,,\r\n");
    const std::vector<std::vector<std::string>> loads = {
        {"--groups", groups, "--users", users, "--relationships", relationships},
        {"--groups", builtInGroups, "--users", builtInUsers, "--action", "delete"},
        {"--groups", groups, "--users", users, "--action", "delete"},
    };
    const ScopedEnvironment provider("ORVENDA_NETAPI", "samba");
    for (const std::vector<std::string>& load : loads) {
        std::vector<std::string> arguments = {"--domain", domain_, "--preview", "--format", "json"};
        arguments.insert(arguments.end(), load.begin(), load.end());
        const testing::ProgramCopy copy;
        const ProgramResult preview = testing::RunProgram(copy.program(), arguments);
        const Outcome run = RunOn(true, [&] {
            std::vector<std::string> withYes = load;
            withYes.push_back("--yes");
            return withYes;
        }());

        EXPECT_EQ(preview.status, run.result.status) << preview.out << run.log;
        EXPECT_EQ(FailingLinesOfPreview(preview.out), testing::FailedLinesOfLog(run.log))
            << preview.out << run.log;
    }
    EXPECT_FALSE(HasUser("agreeu"));
}

}  // namespace
}  // namespace orvenda

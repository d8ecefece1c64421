// The program run as a script runs it: no terminal, output captured, exit status checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>

#include "platform/netapi/netapi.h"
#include "program/batch/batch_help.h"
#include "tests/batch/batch_fixture.h"
#include "tests/batch/piped_program.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_environment.h"

namespace orvenda {
namespace {

using testing::FindUser;
using ::testing::HasSubstr;
using testing::LogHeader;
using testing::MaskedLog;
using ::testing::Not;
using testing::ProgramResult;
using testing::ReadFileBytes;
using testing::TimedLine;

class BatchRunTest : public testing::BatchProgramTest {
  protected:
    // What follows the outcome of a run that did not complete.
    std::string SeeLog() const {
        // Fits only runs without --log-dir, whose log lies beside the copied program. The first
        // newline ends the outcome's line and the second leaves a blank one.
        return "\n\nSee " + copy.PathOf("Orvenda.Log") + " for details.\n";
    }
    bool LogWritten() const { return std::filesystem::exists(copy.PathOf("Orvenda.Log")); }
};

TEST_F(BatchRunTest, TheDefaultsAreTheWindowsAndTheLogIsBesideTheProgram) {
    const auto users = data.WriteFile("users.txt", "jsmith,John Smith,,,,,\r\n");
    // The spaces around the name must be trimmed on the way: the log below gives the file without
    // them.
    const ProgramResult run = Run({"--yes", "--users", "  " + users + " "});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Data load completed successfully.\n");
    // The whole log is compared, which fixes the order of a load: read the files, reach the
    // database, prove the right to change it with a test user, and only then load.
    EXPECT_EQ(Log(),
              LogHeader() + TimedLine("Action: Add (ignore existing)") +
                  TimedLine("Pre-processing " + users) +
                  TimedLine("Ready to process requests on the SAM database '" + server + "'") +
                  TimedLine("Successfully added and removed a test user.") +
                  TimedLine("Loading " + users) + TimedLine("Data load completed successfully."));
    // --yes answers the question but does not hide it: the question and the answer given for the
    // operator both stay in the output.
    const std::string shown =
        "Pre-processing...\n"
        "SAM Orvenda: Orvenda is about to attempt at least 1 change(s) to "
        "the target SAM database on " +
        server +
        ".\n\nDo you want to continue?\n"
        "OK or Cancel [OK]: OK (--yes)\n"
        "Loading...\n";
    // Must hold before the substr below, which throws when the output is shorter than this text.
    ASSERT_TRUE(run.err.starts_with(shown)) << "no progress bar without a terminal: " << run.err;
    // Times and the rate differ from run to run and are matched by pattern only. regex_match has
    // to cover all the rest of the output, so nothing may follow the summary.
    EXPECT_TRUE(std::regex_match(
        run.err.substr(shown.size()),
        std::regex("File           Lines  Created  Updated  Unchanged  Deleted  Failed\n"
                   "Users              1        1        0          0        0       0\n"
                   "Total              1        1        0          0        0       0\n"
                   "Run time [0-9]+\\.[0-9] s, load [0-9]+\\.[0-9] s: [0-9]+\\.[0-9] accounts "
                   "per second \\(created, updated or deleted\\)\n")))
        << "the summary ends the load: " << run.err;
    // Asks the account database itself, so the test does not rest on what the program says it did.
    const auto jsmith = FindUser("jsmith");
    ASSERT_TRUE(jsmith);
    EXPECT_EQ(jsmith->fullName, "John Smith");
    // The tests tell the two cases apart by this flag: it is absent here, where a password must be
    // changed, and set in the --no-must-change row of kPasswordRows.
    EXPECT_EQ(jsmith->flags & netapi::UF_DONT_EXPIRE_PASSWD, 0u) << "must change at first logon";
    // The default is no passwords, so there are none to record.
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("UserPass.txt")));
}

struct OutcomeRow {
    const char* name;
    const char* groups;  // the files' contents; null for a file not named
    const char* users;
    const char* relationships;
    std::vector<std::string> options;  // "{computer}" stands for this computer's name
    // 0 for a completed load, 2 for one that ran but had lines rejected, 1 for a run that stopped
    // before loading. Further tests below expect 3 for a load cancelled midway and 64 for a wrong
    // command line.
    int status;
    const char* outcome;  // on standard output, and the log's last line
    const char* shown;    // on standard error besides
};

// "Admins" is a format error because it lacks the comma that "Sales," has. The rows for unknown
// targets tell two failures apart: with the PDC option the search for the PDC fails first, while
// with --no-pdc the machine itself is tried and the test user is what fails. For a domain --no-pdc
// changes nothing, so the PDC message comes back. A row without --yes is declined, as there is no
// terminal to answer on.
const OutcomeRow kOutcomeRows[] = {
    {"Completed",
     nullptr,
     "jsmith,,,,,,\r\n",
     nullptr,
     {"--yes"},
     0,
     "Data load completed successfully.",
     "Loading...\n"},
    {"ItemsRejected",
     nullptr,
     nullptr,
     "nobody, Nothing\r\n",
     {"--yes"},
     2,
     "Data load complete. One or more items were invalid or rejected.",
     "Loading...\n"},
    {"DeclinedWithoutATerminal",
     nullptr,
     "jsmith,,,,,,\r\n",
     nullptr,
     {},
     1,
     "Pre-processing complete. Data load cancelled.",
     "OK or Cancel [OK]: Cancel (no terminal to answer on; --yes starts the load without "
     "asking)\n"},
    {"FormatErrors",
     "Admins\r\n",
     "jsmith,,,,,,\r\n",
     nullptr,
     {"--yes"},
     1,
     "Errors encountered during pre-processing.",
     "Pre-processing...\n"},
    {"NothingToProcess",
     "## no group\r\n",
     nullptr,
     nullptr,
     {"--yes"},
     1,
     "There is nothing to process in the file(s) specified.",
     "Pre-processing...\n"},
    {"UnknownMachine",
     "Sales,\r\n",
     nullptr,
     nullptr,
     {"--machine", "no-such-host", "--yes"},
     1,
     "Unable to establish the PDC name.",
     "Test Fail: Unable to establish the PDC name.\n"},
    {"UnknownMachineItself",
     "Sales,\r\n",
     nullptr,
     nullptr,
     {"--machine", "no-such-host", "--no-pdc", "--yes"},
     1,
     "Failed to add test user: The network path was not found.",
     "Test Fail: Failed to add test user: The network path was not found.\n"},
    {"UnknownDomainWhateverThePdcOption",
     "Sales,\r\n",
     nullptr,
     nullptr,
     {"--domain", "NO-SUCH-DOMAIN", "--no-pdc", "--yes"},
     1,
     "Unable to establish the PDC name.",
     "Test Fail: Unable to establish the PDC name.\n"},
    {"ThisComputerItself",
     "Sales,\r\n",
     nullptr,
     nullptr,
     {"--machine", "{computer}", "--no-pdc", "--yes"},
     0,
     "Data load completed successfully.",
     "Loading...\n"},
    {"ThisComputersDomain",
     "Sales,\r\n",
     nullptr,
     nullptr,
     {"--domain", "{computer}", "--yes"},
     0,
     "Data load completed successfully.",
     "Loading...\n"},
};

// BatchRunTest is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BatchOutcomeTest : public BatchRunTest, public ::testing::WithParamInterface<OutcomeRow> {};

TEST_P(BatchOutcomeTest, ExitStatusOutputAndLog) {
    const OutcomeRow& row = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& option : row.options) {
        // The table is built before any fixture exists, so the computer's name can be filled in
        // only here.
        arguments.push_back(option == "{computer}" ? computer : option);
    }
    const std::pair<const char*, const char*> files[] = {
        {"--groups", row.groups}, {"--users", row.users}, {"--relationships", row.relationships}};
    for (const auto& [option, content] : files) {
        // Null leaves the option out altogether; an empty string would still write and name an
        // empty file.
        if (content == nullptr) continue;
        arguments.push_back(option);
        // option + 2 skips the two dashes: "--groups" gives "groups.txt".
        arguments.push_back(data.WriteFile(std::string(option + 2) + ".txt", content));
    }

    const ProgramResult run = Run(arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    // Only a completed load ends with its outcome alone; the others send the operator to the log.
    std::string expectedOut = std::string(row.outcome) + (row.status == 0 ? "\n" : SeeLog());
    // A line after the outcome names the rejects file, only when lines were rejected.
    if (row.status == 2) {
        // The name is fixed because the one row with status 2 loads a relationship file; a row
        // rejecting other lines would need this changed.
        expectedOut += "Invalid or rejected lines, to fix and load again: '" +
                       copy.PathOf("Orvenda.Rejects.Relationships.txt") + "'\n";
    }
    EXPECT_EQ(run.out, expectedOut);
    // The log must end with the same words as standard output, so a line logged after the outcome
    // fails the test.
    EXPECT_TRUE(Log().ends_with(TimedLine(row.outcome))) << Log();
    EXPECT_THAT(run.err, HasSubstr(row.shown));
}

INSTANTIATE_TEST_SUITE_P(BatchRun, BatchOutcomeTest, ::testing::ValuesIn(kOutcomeRows),
                         testing::RowName());

struct ActionRow {
    const char* name;
    const char* action;
    const char* logged;
    std::optional<std::string> fullName;  // of the user after the run; nothing: deleted
};

// The full name after the second run tells the three actions apart: the old one is kept, the new
// one is taken, or there is no user left to have one.
const ActionRow kActionRows[] = {
    {"AddIgnoreLeavesAnExistingUser", "add-ignore", "Action: Add (ignore existing)", "Old Name"},
    {"AddUpdateUpdatesIt", "add-update", "Action: Add (update existing)", "New Name"},
    {"DeleteRemovesIt", "delete", "Action: Delete", std::nullopt},
};

class BatchActionTest : public BatchRunTest, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(BatchActionTest, AppliesTheAction) {
    const auto before = data.WriteFile("before.txt", "jsmith,Old Name,,,,,\r\n");
    // Has to succeed for the rest to mean anything: if jsmith had never been made, the delete row
    // would find him gone for the wrong reason.
    ASSERT_EQ(Run({"--yes", "--users", before}).status, 0);

    const auto users = data.WriteFile("users.txt", "jsmith,New Name,,,,,\r\n");
    const ProgramResult run = Run({"--users", users, "--action", GetParam().action, "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(Log(), HasSubstr(TimedLine(GetParam().logged)));
    const auto jsmith = FindUser("jsmith");
    // A missing user turns into nullopt, so a single comparison covers the kept, the updated and
    // the deleted user.
    EXPECT_EQ(jsmith ? std::optional(jsmith->fullName) : std::nullopt, GetParam().fullName);
}

INSTANTIATE_TEST_SUITE_P(BatchRun, BatchActionTest, ::testing::ValuesIn(kActionRows),
                         testing::RowName());

struct PasswordRow {
    const char* name;
    std::vector<std::string> options;
    // Whether UserPass.txt must exist after the run; this also decides which closing message is
    // expected.
    bool passwordFile;
    bool mustChange;
};

const PasswordRow kPasswordRows[] = {
    {"RandomOnesAreRecordedBesideTheProgram", {"--passwords", "random"}, true, true},
    {"UserNameOnesNeedNotBeChanged", {"--passwords", "username", "--no-must-change"}, false, false},
};

class BatchPasswordTest : public BatchRunTest, public ::testing::WithParamInterface<PasswordRow> {};

TEST_P(BatchPasswordTest, NewUsers) {
    std::vector<std::string> arguments = GetParam().options;
    arguments.insert(arguments.end(),
                     {"--yes", "--users", data.WriteFile("users.txt", "jsmith,,,,,,\r\n")});
    const ProgramResult run = Run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string passwordFile = copy.PathOf("UserPass.txt");
    // User-name passwords are not recorded: the file must be absent then, not merely empty.
    EXPECT_EQ(std::filesystem::exists(passwordFile), GetParam().passwordFile);
    EXPECT_EQ(run.out, GetParam().passwordFile
                           ? "Data load completed successfully. Generated passwords have been "
                             "recorded in '" +
                                 passwordFile + "'\n"
                           : "Data load completed successfully.\n");
    const auto jsmith = FindUser("jsmith");
    ASSERT_TRUE(jsmith);
    EXPECT_EQ((jsmith->flags & netapi::UF_DONT_EXPIRE_PASSWD) == 0, GetParam().mustChange);
}

INSTANTIATE_TEST_SUITE_P(BatchRun, BatchPasswordTest, ::testing::ValuesIn(kPasswordRows),
                         testing::RowName());

TEST_F(BatchRunTest, LogDirTakesTheLogAndThePasswordsAndIsMadeWhenMissing) {
    // Neither "logs" nor "today" exists in the data folder yet, so the program has to make both
    // levels.
    const std::string logs = data.PathOf("logs/today");
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // The folder is given with a final slash, yet the paths in the messages must show a single
    // one.
    const ProgramResult run =
        Run({"--yes", "--users", users, "--passwords", "random", "--log-dir", logs + "/"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Data load completed successfully. Generated passwords have been recorded "
              "in '" +
                  logs + "/UserPass.txt'\n");
    EXPECT_THAT(MaskedLog(logs + "/Orvenda.Log"),
                HasSubstr(TimedLine("Data load completed successfully.")));
    EXPECT_THAT(testing::ReadFileBytes(logs + "/UserPass.txt"), HasSubstr("jsmith "));
    // The folder holds generated passwords, so one that the program makes is open to its owner
    // alone (rwx------). The comparison is exact: any further bit fails.
    EXPECT_EQ(std::filesystem::status(logs).permissions(), std::filesystem::perms::owner_all);
    // With --log-dir nothing may be left beside the program as well.
    EXPECT_FALSE(LogWritten());
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("UserPass.txt")));

    // --help replaces the load but still heeds --log-dir, so the help names the log that such a
    // run would write.
    const ProgramResult help = Run({"--log-dir", logs, "--help"});
    EXPECT_THAT(help.out, HasSubstr("Log: " + logs + "/Orvenda.Log (--log-dir DIR: elsewhere)\n"));
}

// --passwords-out: the passwords UserPass.txt records, in a new file of the operator's alone,
// as chpasswd reads them ("name:password" lines) or in UserPass.txt's own format.
TEST_F(BatchRunTest, PasswordsOutCopiesTheRecordedPasswordsForChpasswd) {
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\nmbrown,,,,,,\r\n");
    const std::string out = data.PathOf("chpasswd.txt");
    const ProgramResult run = Run({"--yes", "--users", users, "--passwords", "random",
                                   "--passwords-out", out, "--passwords-format", "chpasswd"});
    ASSERT_EQ(run.status, 0) << run.err;
    // UserPass.txt: the name, spaces to the next column, the password, CRLF.
    const std::string listed = ReadFileBytes(copy.PathOf("UserPass.txt"));
    // Two groups, name and password, are all the copy needs; the padding and the CRLF are dropped
    // and each pair is rebuilt below with a colon and a bare newline, in the order of
    // UserPass.txt.
    const std::regex line("(jsmith|mbrown) +(\\S+)\r\n");
    std::string expected;
    for (std::sregex_iterator match(listed.begin(), listed.end(), line), end; match != end;
         ++match) {
        expected += (*match)[1].str() + ":" + (*match)[2].str() + "\n";
    }
    // Checked before the copy is: had the pattern matched nothing, expected would be empty and an
    // empty copy would pass. Both random passwords are the first five letters of the name and then
    // digits, as in "jsmit" and a number for jsmith.
    EXPECT_THAT(expected, ::testing::MatchesRegex("jsmith:jsmit[0-9]+\nmbrown:mbrow[0-9]+\n"));
    EXPECT_EQ(ReadFileBytes(out), expected);
    // Exactly rw-------: readable and writable by the owner and closed to everyone else.
    EXPECT_EQ(std::filesystem::status(out).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(BatchRunTest, PasswordsOutInTheFileFormatIsACopyOfUserPass) {
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    const std::string out = data.PathOf("passwords.txt");
    const ProgramResult run =
        Run({"--yes", "--users", users, "--passwords", "strong", "--passwords-out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    // Without this check two empty files would pass as equal below.
    EXPECT_THAT(ReadFileBytes(out), HasSubstr("jsmith "));
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(copy.PathOf("UserPass.txt")));
}

// A file already there may hold the passwords of an earlier load: the run stops before
// anything is done, and the file stays as it was.
TEST_F(BatchRunTest, PasswordsOutNeverReplacesAFile) {
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // Already in the chpasswd format but for another user, so that either replacing the file or
    // adding to it would show.
    const std::string out = data.WriteFile("chpasswd.txt", "pjones:earlier\n");
    const ProgramResult run = Run({"--yes", "--users", users, "--passwords", "random",
                                   "--passwords-out", out, "--passwords-format", "chpasswd"});
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared: "Pre-processing..." is not in it, so the refusal
    // comes before the data files are looked at.
    EXPECT_EQ(run.err, "orvenda: The file '" + out +
                           "' exists already, and the passwords are not written over it: name "
                           "another file with --passwords-out, or move that one away.\n");
    EXPECT_EQ(ReadFileBytes(out), "pjones:earlier\n");
    EXPECT_FALSE(FindUser("jsmith"));
    EXPECT_FALSE(LogWritten());
}

TEST_F(BatchRunTest, CheckCountsTheItemsAndContactsNoTarget) {
    // The "#LOCAL" line and the line starting with "##" are not counted as items: three lines give
    // 2 groups here, and two lines give 1 relationship below.
    const auto groups = data.WriteFile("groups.txt", "Sales,\r\n#LOCAL\r\nPrinters,\r\n");
    const auto relationships = data.WriteFile("rel.txt", "## who is where\r\njsmith, Sales\r\n");
    // The machine does not exist, so a check that tried to reach it would fail as the
    // UnknownMachine rows do; status 0 shows that it did not try.
    const ProgramResult run = Run({"--check", "--action", "delete", "--groups", groups,
                                   "--relationships", relationships, "--machine", "no-such-host"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Group file " + groups + ": 2 item(s)\nRelationship file " + relationships +
                           ": 1 item(s)\n");
    // The log stops after the files are read: there is no line about the database or the test
    // user.
    EXPECT_EQ(Log(), LogHeader() + TimedLine("Action: Delete") +
                         TimedLine("Pre-processing " + groups) +
                         TimedLine("Pre-processing " + relationships));
    EXPECT_FALSE(std::filesystem::exists(database.path())) << "the account database was opened";
}

TEST_F(BatchRunTest, CheckSaysWhatWouldStopTheRun) {
    const auto groups = data.WriteFile("groups.txt", "Sales\r\n");
    const ProgramResult run = Run({"--groups", groups, "--check"});
    EXPECT_EQ(run.status, 1);
    // Standard output gives only the outcome and the way to the log; the number of the bad line
    // stands in the log.
    EXPECT_EQ(run.out, "Errors encountered during pre-processing." + SeeLog());
    EXPECT_THAT(Log(), HasSubstr("Line 1"));
    EXPECT_FALSE(std::filesystem::exists(database.path()));
}

// A preview reports each line on standard output, as text or JSON, exits 2 when a line would
// fail and 0 when none would, and leaves the last run's log as it was.
TEST_F(BatchRunTest, PreviewReportsEachLineAndLeavesTheLogAlone) {
    const auto groups = data.WriteFile("groups.txt", "Sales,\r\nDesks,\r\n");
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\nSales,,,,,,\r\n");
    // A real load first, so that the preview meets both groups as existing and the user "Sales"
    // finds his name taken by one of them.
    ASSERT_EQ(Run({"--yes", "--groups", groups}).status, 0);
    // Kept as raw bytes and not masked, so that a log rewritten with the same text but new times
    // would also be noticed.
    const std::string log = ReadFileBytes(copy.PathOf("Orvenda.Log"));

    const ProgramResult text = Run({"--preview", "--groups", groups, "--users", users});
    // Of the two user lines one would be created and one fails; that single failure is enough for
    // status 2, though nothing was attempted.
    EXPECT_EQ(text.status, 2) << text.err;
    EXPECT_THAT(text.out, HasSubstr("  Line 1: global group 'Sales': exists\n"));
    EXPECT_THAT(text.out, HasSubstr("  Line 1: user 'jsmith': create\n"));
    EXPECT_THAT(text.out, HasSubstr("  Line 2: user 'Sales': name taken: the name is held by a "
                                    "global group\n"));
    EXPECT_THAT(text.out, HasSubstr("  Users: 2 line(s): 1 create, 1 name taken\n"));
    EXPECT_THAT(text.out, HasSubstr("1 line(s) would fail.\n"));

    // The same users under delete: the preview above made no jsmith, so his line is now the one
    // that would fail, as not found.
    const ProgramResult json =
        Run({"--preview", "--format", "json", "--users", users, "--action", "delete"});
    EXPECT_EQ(json.status, 2) << json.err;
    // JSON doubles each backslash: the two before the computer's name become four, written as
    // eight in this literal.
    EXPECT_TRUE(json.out.starts_with("{\"target\": \"\\\\\\\\" + computer +
                                     "\", \"action\": "
                                     "\"delete\""))
        << json.out;
    EXPECT_THAT(json.out, HasSubstr("{\"line\": 1, \"kind\": \"user\", \"name\": \"jsmith\", "
                                    "\"outcome\": \"not-found\", \"reason\": \"there is no "
                                    "user 'jsmith'\"}"));

    // Deleting the two groups loaded at the start would work for both, hence status 0.
    const ProgramResult clean = Run({"--preview", "--groups", groups, "--action", "delete"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_THAT(clean.out, HasSubstr("No line would fail.\n"));
    // Compared after all three previews, so it covers the text form, the JSON form and the one
    // without failures.
    EXPECT_EQ(ReadFileBytes(copy.PathOf("Orvenda.Log")), log);
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("UserPass.txt")));
    EXPECT_FALSE(FindUser("jsmith"));
}

// As text or as JSON: with --format json standard output holds one JSON object whatever stops
// the preview, with the operator's bytes that are not UTF-8 escaped.
TEST_F(BatchRunTest, PreviewStopsOnFormatErrorsAndSaysWhyWithoutALog) {
    const auto groups = data.WriteFile("groups.txt", "Sales\r\n");
    const ProgramResult run = Run({"--preview", "--groups", groups});
    EXPECT_EQ(run.status, 1);
    // No "See ... for details" follows as it does after a load or a check, since a preview writes
    // no log; the faulty line is named on standard error in its place.
    EXPECT_EQ(run.out, "Errors encountered during pre-processing.\n");
    EXPECT_THAT(run.err, HasSubstr("Line 1"));

    // A lone 0xFC byte is not valid UTF-8. The escape ends before the "p", which is no hexadecimal
    // digit.
    const auto latin1 = data.WriteFile("gr\xfcppen.txt", "Sales\r\n");
    const ProgramResult json = Run({"--preview", "--format", "json", "--groups", latin1});
    EXPECT_EQ(json.status, 1);
    EXPECT_THAT(json.out, ::testing::StartsWith(
                              "{\"stopped\": \"Errors encountered during pre-processing.\", "
                              "\"status\": 1, \"preprocessing\": ["));
    // The byte is written as a lone low surrogate, 0xDC00 plus its value: 0xDC00 + 0xFC = 0xDCFC.
    EXPECT_THAT(json.out, HasSubstr("gr\\udcfcppen.txt"));
    EXPECT_THAT(json.out, HasSubstr("Line 1:"));
    // The raw byte must not slip through as well, or the output would no longer be valid UTF-8.
    EXPECT_EQ(json.out.find('\xfc'), std::string::npos);
    EXPECT_THAT(json.err, HasSubstr("Line 1"));

    // Naming no file is a usage error with status 64, but --format json holds here too: the reason
    // comes as a JSON object.
    const ProgramResult nothing = Run({"--preview", "--format", "json"});
    EXPECT_EQ(nothing.status, 64);
    EXPECT_THAT(nothing.out, ::testing::StartsWith("{\"stopped\": \"name at least one data file"));
    EXPECT_FALSE(LogWritten());
    EXPECT_FALSE(std::filesystem::exists(database.path()));
}

TEST_F(BatchRunTest, WhyNoAccountDatabaseCanBeReachedIsInTheLogAndOnStandardError) {
    // "nonsense" is neither of the two names the message offers. The setting ends with this test,
    // so others keep their provider.
    const testing::ScopedEnvironment provider("ORVENDA_NETAPI", "nonsense");
    const std::string explanation =
        "ORVENDA_NETAPI=nonsense names no provider: use ORVENDA_NETAPI=embedded or samba.";
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    const ProgramResult run = Run({"--yes", "--users", users});
    EXPECT_EQ(run.status, 1);
    // The same explanation must reach both places: after the program's prefix on standard error
    // and as an indented line in the log.
    EXPECT_THAT(run.err, HasSubstr("SAM Orvenda: " + explanation + "\n"));
    EXPECT_THAT(Log(), HasSubstr(testing::IndentedLine(explanation)));
}

struct TestCommandRow {
    const char* name;
    std::vector<std::string> options;
    int status;
    const char* message;
};

// An unknown domain gives two messages, first what the operator can do about it and then the
// failure itself.
const TestCommandRow kTestCommandRows[] = {
    {"Passes", {}, 0, "SAM Orvenda: Successfully added and removed a test user.\n"},
    {"UnknownMachine",
     {"--machine", "no-such-host", "--no-pdc"},
     1,
     "SAM Orvenda: Failed to add test user: The network path was not found.\n"},
    {"UnknownDomain",
     {"--domain", "NO-SUCH-DOMAIN"},
     1,
     "SAM Orvenda: No domain controller of NO-SUCH-DOMAIN answers: start one, or check the "
     "domain's name and the network.\n"
     "SAM Orvenda: Unable to establish the PDC name: Could not find domain controller for this "
     "domain.\n"},
};

class BatchTestCommandTest : public BatchRunTest,
                             public ::testing::WithParamInterface<TestCommandRow> {};

TEST_P(BatchTestCommandTest, ShowsTheMessageAndWritesNoLog) {
    std::vector<std::string> arguments = GetParam().options;
    // --test stands alone: it needs no data file and asks no question, so no --yes is given.
    arguments.push_back("--test");
    const ProgramResult run = Run(arguments);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err, GetParam().message);
    // Even a passed test reports on standard error only, and standard output stays empty.
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(LogWritten());
}

INSTANTIATE_TEST_SUITE_P(BatchRun, BatchTestCommandTest, ::testing::ValuesIn(kTestCommandRows),
                         testing::RowName());

// Shares its name with a struct in batch_options_test.cpp; each lies in an unnamed namespace, so
// the two do not clash when linked together.
struct UsageRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;  // how standard error starts
};

// An unknown option is followed by the synopsis, a wrong value of a known one by the hint to
// --help. A file name of spaces only is trimmed to nothing and counts as no file.
const UsageRow kUsageRows[] = {
    {"AWindowToolkitOptionIsNotPassedOn",
     {"-platform", "offscreen"},
     "orvenda: unknown option '-platform'\nUsage: orvenda ["},
    {"AWrongChoice",
     {"--users", "u.txt", "--passwords", "secret"},
     "orvenda: --passwords does not take 'secret': --passwords none|username|random|strong\n"
     "Try 'orvenda --help' for more information.\n"},
    {"NoDataFile",
     {"--yes", "--users", "   "},
     "SAM Orvenda: One or more data files must be specified.\n"
     "orvenda: name at least one data file: --groups FILE, --users FILE or --relationships FILE\n"},
    {"NoDataFileToCheck",
     {"--check"},
     "SAM Orvenda: One or more data files must be specified.\n"
     "orvenda: name at least one data file: --groups FILE, --users FILE or --relationships FILE\n"},
};

class BatchUsageTest : public BatchRunTest, public ::testing::WithParamInterface<UsageRow> {};

TEST_P(BatchUsageTest, ExitsWith64AndChangesNothing) {
    const ProgramResult run = Run(GetParam().arguments);
    // 64 lets a script tell a wrong command line from a run that stopped, which gives 1.
    EXPECT_EQ(run.status, 64);
    EXPECT_TRUE(run.err.starts_with(GetParam().message)) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(LogWritten());
    EXPECT_FALSE(std::filesystem::exists(database.path()));
}

INSTANTIATE_TEST_SUITE_P(BatchRun, BatchUsageTest, ::testing::ValuesIn(kUsageRows),
                         testing::RowName());

TEST_F(BatchRunTest, OnlyTheWindowNeedsADisplay) {
    // No arguments at all means the window. The fixture has removed both display variables, so
    // opening it must fail; which status it ends with does not matter.
    EXPECT_NE(Run({}).status, 0) << "the window opened without a display";
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // The same surroundings, now with arguments: a load must work on a machine without a display.
    EXPECT_EQ(Run({"--yes", "--users", users}).status, 0);
}

TEST_F(BatchRunTest, HelpAndVersion) {
    // u.txt is not written by this test: with --help the file is named but not needed.
    const ProgramResult help = Run({"--users", "u.txt", "--help"});
    EXPECT_EQ(help.status, 0);
    // Without --log-dir the help names the program's own folder as the place of the log, so the
    // expected text is built from the copy's path.
    EXPECT_EQ(help.out,
              batch::HelpText(std::filesystem::path(copy.program()).parent_path().string()));
    const ProgramResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, batch::VersionText());
    EXPECT_EQ(help.err + version.err, "");
    EXPECT_FALSE(LogWritten());
}

TEST_F(BatchRunTest, CtrlCWithoutATerminalCancelsTheLoad) {
    // PipedProgram and not Run, because the signal has to arrive while the program is still
    // working. --no-pause is left out on purpose: the pauses in a file of 400 users keep the load
    // going long enough.
    testing::PipedProgram run(copy.program(), {"--yes", "--users", LongUserFile(400)});
    // The signal waits for this line, so that it interrupts the load itself and not the steps
    // before it.
    ASSERT_TRUE(run.WaitForError("Loading...\n")) << run.err();
    run.Signal(SIGINT);
    // 3 marks a load cancelled midway, apart from 1 for one that never began.
    EXPECT_EQ(run.Finish(), 3) << run.err();
    EXPECT_THAT(run.err(), HasSubstr("Are you sure you want to cancel ?\n"
                                     "Yes or No [Yes]: Yes (no terminal to answer on)\n"));
    std::smatch abandoned;
    // The line reached depends on timing, so it is captured and not fixed. The captures point into
    // the string that out() returns, so run must live as long as they are used.
    ASSERT_TRUE(std::regex_match(run.out(), abandoned,
                                 std::regex("(Data load abandoned after line \\d+)\n\n"
                                            "See \\S+/Orvenda\\.Log for details\\.\n")))
        << run.out();
    // The log has to end with the very line number shown to the operator.
    EXPECT_TRUE(Log().ends_with(TimedLine(abandoned[1].str()))) << Log();
    // user400 is on the last line of the file, so finding him would mean that the load ran to its
    // end in spite of the signal.
    EXPECT_FALSE(FindUser("user400")) << "the rest of the file was loaded";
}

}  // namespace
}  // namespace orvenda

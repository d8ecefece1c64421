// Preview: each data line's forecast on the embedded database, the same counts as the run
// that follows it, the lines of one preview seeing one another's changes, and a target, log
// and password file left byte for byte as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program/accounts/halvern_binding.h"
#include "program/commands/run_driver.h"
#include "program/preview/preview_output.h"
#include "program/run/run_state.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_fixture.h"
#include "tests/support/scoped_environment.h"

namespace orvenda {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::ReadFileBytes;
using testing::RowName;
using testing::SetMinimumPasswordLength;

// What a preview line says, in short: line number, outcome word, and the changed fields of an
// update or a piece of the reason.
struct Expected {
    int32_t line;
    const char* outcome;
    std::string detail = "";
};

std::string Detail(const PreviewLine& line) {
    if (line.outcome != PreviewOutcome::Update) return line.reason;
    std::string fields;
    for (const std::string& field : line.fields) fields += (fields.empty() ? "" : ",") + field;
    return fields;
}

MATCHER_P(Says, expected, "") {
    *result_listener << "line " << arg.line << ": " << OutcomeWord(arg.outcome) << " ("
                     << Detail(arg) << ")";
    return arg.line == expected.line && OutcomeWord(arg.outcome) == expected.outcome &&
           Detail(arg).find(expected.detail) != std::string::npos &&
           (arg.outcome != PreviewOutcome::Update || Detail(arg) == expected.detail);
}

std::vector<::testing::Matcher<PreviewLine>> Lines(const std::vector<Expected>& expected) {
    std::vector<::testing::Matcher<PreviewLine>> matchers;
    for (const Expected& line : expected) matchers.push_back(Says(line));
    return matchers;
}

// How the run's summary would count the file's lines, as the preview forecasts them.
decltype(LoadTally::outcomes) SummaryCounts(const FilePreview& file) {
    LoadTally forecast;
    for (const PreviewLine& line : file.lines) forecast.Count(SummaryOutcome(line.outcome));
    return forecast.outcomes;
}

// The target every table row starts from: global group Staff (jsmith a member), local group
// Printers (Staff a member), users jsmith and mbrown.
constexpr const char* kBaseGroups = "Staff, old comment\r\n#LOCAL\r\nPrinters,\r\n";
constexpr const char* kBaseUsers = "jsmith, John Smith,,,,,\r\nmbrown,,,,,,\r\n";
constexpr const char* kBaseRelationships =
    "jsmith, Staff\r\n#GROUP_IN_GROUPS\r\nStaff, Printers\r\n";

class PreviewTest : public testing::RunTest {
  protected:
    void LoadBase() {
        ASSERT_EQ(Run(data.WriteFile("base-groups.txt", kBaseGroups),
                      data.WriteFile("base-users.txt", kBaseUsers),
                      data.WriteFile("base-rel.txt", kBaseRelationships), kActionAddIgnoreExisting),
                  RunResult::Completed);
    }

    DataFileNames Files(const char* groups, const char* users, const char* relationships) const {
        const auto file = [this](const char* name, const char* content) {
            return content == nullptr ? std::string() : data.WriteFile(name, content);
        };
        return {file("groups.txt", groups), file("users.txt", users),
                file("rel.txt", relationships)};
    }

    RunResult Preview(const DataFileNames& files, int32_t action,
                      int32_t passwordOption = kPasswordNone) {
        return PreviewDataLoad(files, action, passwordOption, report, preprocessing);
    }

    const std::vector<PreviewLine>& LinesOf(FileKind kind) const {
        return report.files[static_cast<std::size_t>(kind) - 1].lines;
    }

    PreviewReport report;
    std::vector<std::string> preprocessing;
};

struct OutcomeCase {
    const char* name;
    int32_t action;
    int32_t passwordOption;
    uint32_t minPasswordLength;
    const char* groups;
    const char* users;
    const char* relationships;
    std::vector<Expected> groupLines;
    std::vector<Expected> userLines;
    std::vector<Expected> relationshipLines;
};

const OutcomeCase kOutcomeCases[] = {
    {"AddIgnoringExisting",
     kActionAddIgnoreExisting,
     kPasswordNone,
     0,
     "Staff, new comment\r\nSales,\r\n#LOCAL\r\nPrinters,\r\njsmith,\r\nStaff,\r\n",
     nullptr,
     nullptr,
     {{1, "exists"},
      {2, "create"},
      {4, "exists"},
      {5, "name-taken", "held by a user"},
      {6, "name-taken", "held by a global group"}},
     {},
     {}},
    {"AddUpdatingExisting",
     kActionAddUpdateExisting,
     kPasswordNone,
     0,
     "Staff, old comment\r\n#LOCAL\r\nPrinters, print room\r\n",
     "jsmith, John Smith, Desk 4,, H:,,\r\nmbrown,,,,,,\r\nPrinters,,,,,,\r\nbad,,\r\n",
     nullptr,
     {{1, "update", ""}, {3, "update", "Comment"}},
     {{1, "update", "HomeDirDrive,UserDesc"},
      {2, "update", ""},
      {3, "name-taken", "held by a local group"},
      {4, "invalid", ""}},
     {}},
    {"Delete",
     kActionDelete,
     kPasswordNone,
     0,
     "Staff,\r\nNobody,\r\n#LOCAL\r\nStaff,\r\n",
     "mbrown,,,,,,\r\nmbrown,,,,,,\r\n",
     "jsmith, Staff\r\nmbrown, Printers\r\n",
     {{1, "delete"}, {2, "not-found", "no global group 'Nobody'"}, {4, "not-found"}},
     {{1, "delete"}, {2, "not-found", "no user 'mbrown'"}},
     // Staff, and jsmith's membership with it, went with the group file.
     {{1, "group-missing", "no global group 'Staff'"},
      {2, "group-missing", "no global group 'Printers'"}}},
    {"Memberships",
     kActionAddIgnoreExisting,
     kPasswordNone,
     0,
     nullptr,
     nullptr,
     "jsmith, Staff, Nowhere\r\nmbrown, Staff\r\nghost, Staff\r\n#LOCAL\r\njsmith, Printers\r\n"
     "#GROUP_IN_GROUPS\r\nStaff, Printers\r\n#GROUP_HAS_GROUPS\r\nPrinters, Printers\r\n",
     {},
     {},
     {{1, "already-member", "no global group 'Nowhere'"},
      {2, "membership-added"},
      {3, "member-missing", "no account 'ghost'"},
      {5, "membership-added"},
      {7, "already-member", "'Staff' is already a member of local group 'Printers'"},
      {9, "member-missing", "cannot hold the local group 'Printers'"}}},
    {"MembershipsRemoved",
     kActionDelete,
     kPasswordNone,
     0,
     nullptr,
     nullptr,
     "jsmith, Staff\r\nmbrown, Staff\r\n#GROUP_HAS_GROUPS\r\nPrinters, Staff\r\n",
     {},
     {},
     {{1, "membership-removed"},
      {2, "not-member", "'mbrown' is not a member of global group 'Staff'"},
      {4, "membership-removed"}}},
    {"PasswordPolicy",
     kActionAddIgnoreExisting,
     kPasswordUserName,
     6,
     nullptr,
     "ann,,,,,,\r\nbenjamin,,,,,,\r\njsmith,,,,,,\r\n",
     nullptr,
     {},
     {{1, "password-refused", "3 character(s) is shorter than the target's minimum of 6"},
      {2, "create"},
      {3, "exists"}},
     {}},
    {"RandomPasswordPolicy",
     kActionAddIgnoreExisting,
     kPasswordRandom,
     8,
     nullptr,
     "ann,,,,,,\r\nbenjamin,,,,,,\r\n",
     nullptr,
     {},
     // Up to five letters of the name and three digits.
     {{1, "password-refused", "6 character(s)"}, {2, "create"}},
     {}},
    // Strong passwords are as long as the target asks, and the test user gets one too.
    {"StrongPasswordPolicy",
     kActionAddIgnoreExisting,
     kPasswordStrong,
     20,
     nullptr,
     "ann,,,,,,\r\nbenjamin,,,,,,\r\n",
     nullptr,
     {},
     {{1, "create"}, {2, "create"}},
     {}},
};

class PreviewOutcomeTest : public PreviewTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Each line's forecast, and then the run with the same files counts every file's lines as the
// preview said it would.
TEST_P(PreviewOutcomeTest, ForecastsEachLineAsTheRunThenCountsIt) {
    const OutcomeCase& row = GetParam();
    LoadBase();
    SetMinimumPasswordLength(row.minPasswordLength);
    const DataFileNames files = Files(row.groups, row.users, row.relationships);
    const RunResult preview = Preview(files, row.action, row.passwordOption);

    EXPECT_THAT(LinesOf(FileKind::Group), ElementsAreArray(Lines(row.groupLines)));
    EXPECT_THAT(LinesOf(FileKind::User), ElementsAreArray(Lines(row.userLines)));
    EXPECT_THAT(LinesOf(FileKind::Relationship), ElementsAreArray(Lines(row.relationshipLines)));

    const RunResult run = Run(files[0], files[1], files[2], row.action, row.passwordOption);
    if (row.minPasswordLength > 0 && row.passwordOption != kPasswordStrong) {
        // The run's test user has no password: the run stops before its load, as foretold.
        EXPECT_EQ(run, RunResult::Stopped);
        EXPECT_EQ(preview, RunResult::Rejected);
        EXPECT_THAT(report.runStop, HasSubstr("minimum password length of " +
                                              std::to_string(row.minPasswordLength)));
        return;
    }
    EXPECT_TRUE(report.runStop.empty());
    EXPECT_EQ(preview, run);
    for (const FileKind kind : kAllFileKinds) {
        const auto index = static_cast<std::size_t>(kind) - 1;
        EXPECT_EQ(SummaryCounts(report.files[index]), gLoadTallies[index].outcomes)
            << "file " << index + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewOutcomeTest, ::testing::ValuesIn(kOutcomeCases), RowName());

// Mixed files on the base target: built-in accounts, a new user joined to the group it is in
// from the start, and local-group members named "DOMAIN\\name", as well-known principals and in
// another domain, beside ordinary lines, an invalid one and failures of every kind.
DataFileNames MixedFiles(const testing::TempFolder& data, const std::string& computer) {
    return {data.WriteFile("groups.txt",
                           "Staff, new comment\r\nSales,\r\nDomain Users,\r\n"
                           "#LOCAL\r\nPrinters,\r\nAdministrators,\r\n"),
            data.WriteFile("users.txt",
                           "jsmith, Jo,,,,,\r\nnewu,,,,,,\r\nAdministrator,,,,,,\r\nbad,,\r\n"),
            data.WriteFile("rel.txt",
                           "newu, Domain Users\r\nmbrown, Staff, Sales\r\n"
                           "#LOCAL\r\n#GROUP_HAS_USERS\r\nPrinters, " +
                               computer +
                               "\\mbrown, NT AUTHORITY\\INTERACTIVE\r\n"
                               "Users, INTERACTIVE\r\nPrinters, ELSEWHERE\\mbrown\r\n"
                               "Printers, interactive\r\nPrinters, newu, jsmith\r\n")};
}

// Each line of `numbers` as "N ok" or "N fails", one a line.
std::string Verdicts(const std::set<int32_t>& numbers, const std::set<int32_t>& failing) {
    std::string text;
    for (const int32_t number : numbers) {
        text += std::to_string(number) + (failing.contains(number) ? " fails\n" : " ok\n");
    }
    return text;
}

struct ActionCase {
    const char* name;
    int32_t action;
};

class PreviewAgreesWithRunTest : public PreviewTest,
                                 public ::testing::WithParamInterface<ActionCase> {};

// The preview and then the run of the same files: every line fails in one exactly when it
// fails in the other, the same counts, the same result.
TEST_P(PreviewAgreesWithRunTest, LineByLine) {
    LoadBase();
    const DataFileNames files = MixedFiles(data, server.substr(2));
    const RunResult preview = Preview(files, GetParam().action);
    ASSERT_NE(preview, RunResult::Stopped) << gsLastError;
    const RunResult run = Run(files[0], files[1], files[2], GetParam().action);

    EXPECT_EQ(preview, run);
    const auto failedInRun = testing::FailedLinesOfLog(ReadFileBytes(gsLogFile));
    for (const FileKind kind : kAllFileKinds) {
        const auto index = static_cast<std::size_t>(kind) - 1;
        std::set<int32_t> numbers;
        std::set<int32_t> failedInPreview;
        for (const PreviewLine& line : report.files[index].lines) {
            numbers.insert(line.line);
            if (IsFailure(line.outcome)) failedInPreview.insert(line.line);
        }
        const auto logged = failedInRun.find(files[index]);
        const std::set<int32_t> failed =
            logged == failedInRun.end() ? std::set<int32_t>{} : logged->second;
        numbers.insert(failed.begin(), failed.end());
        EXPECT_EQ(Verdicts(numbers, failedInPreview), Verdicts(numbers, failed))
            << files[index] << "\n"
            << PreviewText(report);

        EXPECT_EQ(SummaryCounts(report.files[index]), gLoadTallies[index].outcomes) << files[index];
    }
}

const ActionCase kActions[] = {{"AddIgnoringExisting", kActionAddIgnoreExisting},
                               {"AddUpdatingExisting", kActionAddUpdateExisting},
                               {"Delete", kActionDelete}};

INSTANTIATE_TEST_SUITE_P(Actions, PreviewAgreesWithRunTest, ::testing::ValuesIn(kActions),
                         RowName());

// What the run would do where the target decides by itself, foretold: built-in accounts are not
// deleted, a new user is already in Domain Users, and a local group takes its members by
// qualified name and as well-known principals.
TEST_F(PreviewTest, ForetellsWhatTheTargetDecidesByItself) {
    LoadBase();
    const DataFileNames files = MixedFiles(data, server.substr(2));
    EXPECT_EQ(Preview(files, kActionAddIgnoreExisting), RunResult::Rejected);
    EXPECT_THAT(LinesOf(FileKind::Relationship),
                ElementsAreArray(Lines({{1, "already-member", "global group 'Domain Users'"},
                                        {2, "membership-added"},
                                        {5, "membership-added"},
                                        {6, "already-member", "'INTERACTIVE' is already"},
                                        {7, "member-missing", "'ELSEWHERE\\mbrown'"},
                                        {8, "already-member", "'interactive' is already"},
                                        {9, "membership-added"}})));

    EXPECT_EQ(Preview(files, kActionDelete), RunResult::Rejected);
    const std::string builtIn = "Cannot perform this operation on built-in accounts.";
    EXPECT_THAT(LinesOf(FileKind::Group), ElementsAreArray(Lines({{1, "delete"},
                                                                  {2, "not-found"},
                                                                  {3, "built-in", builtIn},
                                                                  {5, "delete"},
                                                                  {6, "built-in", builtIn}})));
    EXPECT_THAT(LinesOf(FileKind::User),
                ElementsAreArray(Lines(
                    {{1, "delete"}, {2, "not-found"}, {3, "built-in", builtIn}, {4, "invalid"}})));
}

// A target kept busy by another program refuses a preview's reads for want of resources, as it
// refuses a load's calls: they are made again after the load's pauses, and a target that stays
// busy stops the preview with the reason.
TEST_F(PreviewTest, ReadsOfABusyTargetAreMadeAgainAfterAPause) {
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    const DataFileNames files = Files(nullptr, "ann,,,,,,\r\n", "#LOCAL\r\nann, Users\r\n");
    {
        const testing::ScopedEnvironment plan(
            "FLAKY_HALVERN_PLAN",
            "GetMinPasswordLength:1450:count=1;GetUserInfo:1450:count=2;"
            "GetLocalGroupMembers:1450:count=1");
        EXPECT_EQ(Preview(files, kActionAddIgnoreExisting), RunResult::Completed) << gsLastError;
    }
    EXPECT_THAT(LinesOf(FileKind::User), ElementsAre(Says(Expected{1, "create"})));
    EXPECT_THAT(LinesOf(FileKind::Relationship),
                ElementsAre(Says(Expected{2, "membership-added"})));
    EXPECT_EQ(pauses, std::vector<uint32_t>(4, 2000u));

    const testing::ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GetUserInfo:1450:count=4");
    EXPECT_EQ(Preview(files, kActionAddIgnoreExisting), RunResult::Stopped);
    EXPECT_THAT(gsLastError, HasSubstr("Cannot read the user 'ann' from the target SAM database"));
}

// Later lines see what earlier lines of the same preview would have made or removed.
TEST_F(PreviewTest, LinesSeeTheChangesOfTheLinesBefore) {
    LoadBase();
    const DataFileNames files =
        Files("Sales,\r\nSales,\r\n#LOCAL\r\nDesks,\r\n", "ann,,,,,,\r\nANN,,,,,,\r\n",
              "ann, Sales\r\nann, Sales\r\n#GROUP_IN_GROUPS\r\nSales, Desks\r\n");
    EXPECT_EQ(Preview(files, kActionAddIgnoreExisting), RunResult::Rejected);
    EXPECT_THAT(LinesOf(FileKind::Group),
                ElementsAreArray(Lines({{1, "create"}, {2, "exists"}, {4, "create"}})));
    EXPECT_THAT(LinesOf(FileKind::User), ElementsAreArray(Lines({{1, "create"}, {2, "exists"}})));
    EXPECT_THAT(LinesOf(FileKind::Relationship),
                ElementsAreArray(Lines({{1, "membership-added"},
                                        {2, "already-member", "'ann' is already a member"},
                                        {4, "membership-added"}})));

    // A deleted account leaves its groups: a membership added again is added, not there.
    const DataFileNames deleted = Files(nullptr, "jsmith,,,,,,\r\n", "jsmith, Staff\r\n");
    EXPECT_EQ(Preview(deleted, kActionDelete), RunResult::Rejected);
    EXPECT_THAT(LinesOf(FileKind::Relationship),
                ElementsAre(Says(Expected{1, "member-missing", "no account 'jsmith'"})));
}

// An account named on several lines of one file: which line wins, and what the later ones do.
struct RepeatCase {
    const char* name;
    int32_t action;
    const char* text;  // the report's words for the repeated user
    const char* json;
};

const RepeatCase kRepeatCases[] = {
    {"AddIgnoreKeepsTheFirst", kActionAddIgnoreExisting,
     "line 1 wins; the later line(s) do nothing", "\"wins\": 1, \"later\": \"nothing\""},
    {"AddUpdateKeepsTheLast", kActionAddUpdateExisting,
     "line 5 wins; the later line(s) update it again", "\"wins\": 5, \"later\": \"update-again\""},
    {"DeleteFailsTheLater", kActionDelete,
     "line 1 wins; the later line(s) fail: it is deleted by then",
     "\"wins\": 1, \"later\": \"fail\""},
};

class PreviewRepeatTest : public PreviewTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(PreviewRepeatTest, SaysWhichLineWins) {
    LoadBase();
    const DataFileNames files = Files(nullptr,
                                      "mbrown,M Brown,,,,,\r\nbob,,,,,,\r\nMBROWN,Again,,,,,\r\n"
                                      "## a comment\r\nMbrown,,,,,,\r\n,,\r\n,,\r\n",
                                      "mbrown, Staff\r\nmbrown, Staff\r\n");
    Preview(files, GetParam().action);
    const FilePreview& users = report.files[static_cast<std::size_t>(FileKind::User) - 1];
    ASSERT_EQ(users.repeated.size(), 1u) << "an invalid line names no account";
    EXPECT_EQ(users.repeated[0].name, "mbrown");
    EXPECT_EQ(users.repeated[0].lines, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_TRUE(report.files[static_cast<std::size_t>(FileKind::Relationship) - 1].repeated.empty())
        << "a membership line names no account of its own";
    EXPECT_THAT(PreviewText(report),
                HasSubstr("  Named on more than one line:\n    user 'mbrown' on lines 1, 3, 5: " +
                          std::string(GetParam().text) + "\n"));
    EXPECT_THAT(PreviewJson(report),
                HasSubstr("\"duplicates\": [{\"kind\": \"user\", \"name\": \"mbrown\", "
                          "\"lines\": [1, 3, 5], " +
                          std::string(GetParam().json) + "}],\n"));
}

INSTANTIATE_TEST_SUITE_P(Preview, PreviewRepeatTest, ::testing::ValuesIn(kRepeatCases),
                         testing::RowName());

// Nothing a preview does reaches the target, the last run's log or the password files, even
// for lines that a run would create, update and delete with generated passwords.
TEST_F(PreviewTest, ChangesNoByteOfTheDatabaseLogOrPasswordFiles) {
    LoadBase();
    const std::string log = gsLogFile;
    const std::string logBefore = ReadFileBytes(log);
    const std::string databaseBefore = ReadFileBytes(database.path());
    const auto folderBefore =
        std::distance(std::filesystem::directory_iterator(programFolder.path()),
                      std::filesystem::directory_iterator());

    const DataFileNames files =
        Files("Staff, changed\r\nSales,\r\n", "jsmith, Jo,,,,,\r\nann,,,,,,\r\n", "ann, Sales\r\n");
    for (const int32_t action :
         {kActionAddIgnoreExisting, kActionAddUpdateExisting, kActionDelete}) {
        EXPECT_NE(Preview(files, action, kPasswordRandom), RunResult::Stopped) << gsLastError;
    }

    EXPECT_EQ(ReadFileBytes(database.path()), databaseBefore);
    EXPECT_EQ(ReadFileBytes(log), logBefore);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(programFolder.path()),
                            std::filesystem::directory_iterator()),
              folderBefore)
        << "no UserPass.txt, no new file";
    EXPECT_FALSE(testing::FindUser("ann"));
}

// A preview shows its progress as a load does: its phase, then each file it reads, line by line,
// the files it does not read left out.
TEST_F(PreviewTest, ShowsItsProgressOverEachFileAsALoadDoes) {
    const DataFileNames files = Files("## only a comment\r\n\r\n", kBaseUsers, nullptr);
    ASSERT_EQ(Preview(files, kActionAddIgnoreExisting), RunResult::Completed) << gsLastError;
    std::vector<std::string> progress;
    for (const auto& call : window.calls()) {
        if (call.find("Progress") != std::string::npos || call.starts_with("Screen")) {
            progress.push_back(call);
        }
    }
    EXPECT_THAT(progress, ElementsAre("ScreenPreprocess", "ScreenPreview", "InitProgress 1",
                                      "UpdateProgress 2", "FinishProgress 1", "InitProgress 2",
                                      "UpdateProgress 1", "UpdateProgress 2", "FinishProgress 2"));
}

// A file with format errors stops the preview as it stops a run, and the errors come back
// with it rather than in a log.
TEST_F(PreviewTest, FormatErrorsStopItWithTheirLines) {
    const DataFileNames files = Files("Sales\r\n", nullptr, nullptr);
    EXPECT_EQ(Preview(files, kActionAddIgnoreExisting), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Errors encountered during pre-processing.");
    EXPECT_THAT(preprocessing, ::testing::Contains(HasSubstr("Line 1:")));
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf("Orvenda.Log")));
}

// The JSON report's shape, key for key, for scripts that read it.
TEST(PreviewJsonTest, HasAStableShape) {
    PreviewReport report;
    report.server = "\\\\pc1";
    report.action = kActionAddUpdateExisting;
    report.minPasswordLength = 7;
    report.notes = {"a \"note\""};
    report.files[1] = {"/data/users.txt",
                       {{2, "user", "jsmith", PreviewOutcome::Update, {"FullName"}, ""},
                        {3, "", "", PreviewOutcome::Invalid, {}, "Too few fields"}},
                       {{"user", "jsmith", {2, 5}, 5, RepeatEffect::UpdateAgain}}};
    const std::string zeros =
        "\"delete\": 0, \"membership-added\": 0, \"membership-removed\": 0, \"not-found\": 0, "
        "\"built-in\": 0, \"name-taken\": 0, \"password-refused\": 0, \"group-missing\": 0, "
        "\"member-missing\": 0, "
        "\"already-member\": 0, \"not-member\": 0, \"invalid\": 1, \"failed\": 1}";
    const std::string counts =
        "{\"lines\": 2, \"create\": 0, \"update\": 1, \"exists\": 0, " + zeros;
    EXPECT_EQ(
        PreviewJson(report),
        "{\"target\": \"\\\\\\\\pc1\", \"action\": \"add-update\", \"minPasswordLength\": 7, "
        "\"notes\": [\"a \\\"note\\\"\"], \"runStop\": null, \"files\": [\n"
        "  {\"kind\": \"users\", \"file\": \"/data/users.txt\", \"lines\": [\n"
        "    {\"line\": 2, \"kind\": \"user\", \"name\": \"jsmith\", \"outcome\": \"update\", "
        "\"fields\": [\"FullName\"]},\n"
        "    {\"line\": 3, \"kind\": \"\", \"name\": \"\", \"outcome\": \"invalid\", "
        "\"reason\": \"Too few fields\"}],\n"
        "   \"duplicates\": [{\"kind\": \"user\", \"name\": \"jsmith\", \"lines\": [2, 5], "
        "\"wins\": 5, \"later\": \"update-again\"}],\n"
        "   \"counts\": " +
            counts +
            "}],\n"
            " \"counts\": " +
            counts + "}\n");
}

// Names and file names are the operator's bytes: those that are not UTF-8 are escaped, one by
// one, so that the report still parses; UTF-8 and control characters are kept and escaped as
// JSON has them.
TEST(PreviewJsonTest, EscapesBytesThatAreNotUtf8) {
    PreviewReport report;
    report.files[1] = {
        "/data/\xe9t\xe9.txt",
        {{1, "user", "Jos\xc3\xa9\xff\x80\xed\xa0\x80\t", PreviewOutcome::Create, {}, ""}},
        {}};
    const std::string json = PreviewJson(report);
    EXPECT_THAT(json, HasSubstr("\"file\": \"/data/\\udce9t\\udce9.txt\""));
    EXPECT_THAT(json, HasSubstr("\"name\": \"Jos\xc3\xa9\\udcff\\udc80\\udced\\udca0\\udc80\\t\""));
}

// A preview that stops still writes one JSON object: why, the exit status, and what
// pre-processing found.
TEST(PreviewJsonTest, AStoppedPreviewIsAnObjectToo) {
    EXPECT_EQ(StoppedPreviewJson("Errors encountered during pre-processing.", 1,
                                 {"Line 1: Too few fields \xff"}),
              "{\"stopped\": \"Errors encountered during pre-processing.\", \"status\": 1, "
              "\"preprocessing\": [\"Line 1: Too few fields \\udcff\"]}\n");
}

}  // namespace
}  // namespace orvenda

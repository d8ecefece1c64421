// Whole runs on data files as Linux editors, Windows programs and spreadsheets save them:
// every common line end, a UTF-8 byte-order mark, and UTF-16, which is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/commands/run_driver.h"
#include "program/run/run_state.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_fixture.h"

namespace orvenda {
namespace {

using ::testing::Contains;
using testing::FindUser;
using testing::GlobalGroupComment;
using testing::GlobalGroupsOf;
using testing::LocalGroupMembers;
using testing::LogHeader;
using testing::MaskedLog;
using testing::RowName;
using testing::RunTest;
using testing::TimedLine;

struct LineEndStyle {
    const char* name;
    // Used in turn, the first line end after the first line and so on.
    std::vector<std::string> ends;
};

const LineEndStyle kStyles[] = {
    {"CrLf", {"\r\n"}},
    {"Lf", {"\n"}},
    {"Cr", {"\r"}},
    {"Mixed", {"\n", "\r\n", "\r"}},
};

// Uses the ends in turn: under Mixed, five lines get LF, CRLF, CR, LF, CRLF. `ends` must not be
// empty, or the remainder divides by zero. An empty line that gets LF right after a CR would merge
// with it into one CRLF; the blank line in the groups below is third and gets a CR after a CRLF,
// so it stays a line.
std::string Joined(const std::vector<std::string>& lines, const std::vector<std::string>& ends) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i % ends.size()];
    return text;
}

class LineEndRunTest : public RunTest, public ::testing::WithParamInterface<LineEndStyle> {};

TEST_P(LineEndRunTest, EveryLineLoadsAsItsOwnItem) {
    const auto& ends = GetParam().ends;
    const auto groups =
        data.WriteFile("groups.txt", Joined({"## Sales office", "Sales Staff, All sales people", "",
                                             "#LOCAL", "Sales Printers, Print operators"},
                                            ends));
    const auto users =
        data.WriteFile("users.txt", Joined({"jsmith, John Smith,,,,,", "mbrown,,,,,,"}, ends));
    // The file starts out with the user first and global groups after it. The two directives
    // switch to local groups with the group first, so a directive swallowed by a neighbouring line
    // would change who joins what.
    const auto relationships = data.WriteFile(
        "relationships.txt",
        Joined({"jsmith, Sales Staff", "#LOCAL", "#GROUP_HAS_USERS", "Sales Printers, mbrown"},
               ends));

    ASSERT_EQ(Run(groups, users, relationships, kActionAddIgnoreExisting), RunResult::Completed)
        << gsLastError;
    EXPECT_EQ(GlobalGroupComment("Sales Staff"), "All sales people");
    // Asserted, because the next line dereferences the result.
    ASSERT_TRUE(FindUser("jsmith").has_value());
    EXPECT_EQ(FindUser("jsmith")->fullName, "John Smith");
    EXPECT_TRUE(FindUser("mbrown").has_value());
    // Further global groups are allowed for the user, while the local group's members are compared
    // as a whole list.
    EXPECT_THAT(GlobalGroupsOf("jsmith"), Contains("Sales Staff"));
    EXPECT_EQ(LocalGroupMembers("Sales Printers"), std::vector<std::string>{"mbrown"});
}

INSTANTIATE_TEST_SUITE_P(Styles, LineEndRunTest, ::testing::ValuesIn(kStyles), RowName());

class EncodingRunTest : public RunTest {};

// What a spreadsheet saves as "CSV UTF-8": the mark must not become part of the first name.
TEST_F(EncodingRunTest, AUtf8ByteOrderMarkIsNotPartOfTheFirstName) {
    // The letter after the mark must not be a hexadecimal digit: "\xBFa" would be read as one
    // longer escape.
    const auto users = data.WriteFile("users.txt", "\xEF\xBB\xBFjsmith,,,,,,\r\nmbrown,,,,,,\r\n");
    ASSERT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Completed) << gsLastError;
    EXPECT_TRUE(FindUser("jsmith").has_value());
    EXPECT_FALSE(FindUser("\xEF\xBB\xBFjsmith").has_value());
}

TEST_F(EncodingRunTest, AUtf16FileStopsTheRunInPreprocessing) {
    // "jsmith,,,,,," in UTF-16 LE, with its byte-order mark.
    std::string content = "\xFF\xFE";
    // An ASCII character in UTF-16 LE is its byte followed by a zero byte. The braces make a
    // two-character string; parentheses would mean c copies of NUL.
    for (const char c : std::string("jsmith,,,,,,\r\n")) content += std::string{c, '\0'};
    const auto users = data.WriteFile("users.txt", content);

    EXPECT_EQ(RunDataLoad("", users, "", kActionAddIgnoreExisting, kPasswordNone, true),
              RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Data file '" + users +
                               "' is encoded as UTF-16 LE. Save it as UTF-8, then start again.");
    // The log stops at the file being checked: no load began, and the reason is held in
    // gsLastError.
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Add (ignore existing)") +
                                        TimedLine("Pre-processing " + users));
    EXPECT_FALSE(FindUser("jsmith").has_value());
}

}  // namespace
}  // namespace orvenda

/*
 * Checks the pass over a data file that comes before loading: PreprocessFile counts lines and
 * items, logs each format error with its line number and goes on to the end. Each row of kCases is
 * written to a file, and the result, both counts and the whole log are compared. The log has to be
 * opened before the call, since the comparison reads gsLogFile. The tests after the table cover an
 * empty name, very large input and a missing file, which raises RunError.
 */
#include "program/datafiles/preprocess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::LogHeader;
using testing::MaskedLog;
using testing::TempProgramFolder;
using testing::TimedLine;

constexpr const char* kNoSeparator = ": Invalid data - there is no field separator ','";
// Logged for a line that has a separator; one with a NUL and no separator gets kNoSeparator
// instead, as the second line of NulAndInvalidBytes shows.
constexpr const char* kHoldsNul =
    ": Invalid data - the line holds a NUL character (byte 0), which no name or value may "
    "contain.";

struct PreprocessCase {
    const char* name;
    FileKind kind;
    // Built with an explicit length in the rows that hold a NUL, because a plain literal would end
    // at it.
    std::string content;
    PreprocessResult result;
    // Lines of all kinds, with blank ones, comments and directives included.
    int32_t lines;
    // Data lines that pass the checks. The number of fields is not judged in this pass, so
    // "jsmith," counts as an item in a user file.
    int32_t items;
    std::vector<std::string> logLines;  // after "Pre-processing <file>"
};

// Spaces before '#' are passed over but a tab is not: a tab makes the line data, which needs a
// comma. A directive may be in lower case and have spaces around its word; a refused one is logged
// without its outer spaces, so "  # #LOCAL  " becomes "# #LOCAL". The file kind decides which
// words are accepted: #LOCAL is fine in a group file and refused in a user file.
// GroupWorkedExample has 6 lines, a comment, a blank, a directive and three data lines, hence 3
// items.
const PreprocessCase kCases[] = {
    {"EmptyFile", FileKind::Group, "", PreprocessResult::Clean, 0, 0, {}},
    {"CommentsOnly", FileKind::User, "## a, b\r\n##c\r\n", PreprocessResult::Clean, 2, 0, {}},
    {"LineNumbersCountBlankAndCommentLines",
     FileKind::Group,
     "## one\r\n## two\r\n\r\nAdmins\r\n",
     PreprocessResult::FormatErrors,
     4,
     0,
     {std::string("Line 4") + kNoSeparator}},
    {"GroupWorkedExample",
     FileKind::Group,
     "## Groups of the sales office\r\nSales Staff, All sales people\r\nSales Managers,\r\n\r\n"
     "#LOCAL\r\nSales Printers, Print operators of the sales office\r\n",
     PreprocessResult::Clean,
     6,
     3,
     {}},
    {"SpacedLowerCaseDirective",
     FileKind::Group,
     "   #  local   \r\na,\r\n",
     PreprocessResult::Clean,
     2,
     1,
     {}},
    {"EmptyDirectiveWord",
     FileKind::Relationship,
     "#\r\n",
     PreprocessResult::FormatErrors,
     1,
     0,
     {"Line 1: Unsupported directive - #"}},
    {"DoubleHashIsAComment", FileKind::User, "##GLOBAL\r\n", PreprocessResult::Clean, 1, 0, {}},
    {"HashWordIsUnsupported",
     FileKind::Group,
     "  # #LOCAL  \r\n",
     PreprocessResult::FormatErrors,
     1,
     0,
     {"Line 1: Unsupported directive - # #LOCAL"}},
    {"TabBeforeHashIsData",
     FileKind::Group,
     "\t#LOCAL\r\n\t#LOCAL,x\r\n",
     PreprocessResult::FormatErrors,
     2,
     1,
     {std::string("Line 1") + kNoSeparator}},
    {"AnyDirectiveInUserFile",
     FileKind::User,
     "#GLOBAL\r\na,,,,,,\r\n#LOCAL\r\n",
     PreprocessResult::FormatErrors,
     3,
     1,
     {"Line 1: Unsupported directive - #GLOBAL", "Line 3: Unsupported directive - #LOCAL"}},
    {"RelationshipWordInGroupFile",
     FileKind::Group,
     "#USER_IN_GROUPS\r\n",
     PreprocessResult::FormatErrors,
     1,
     0,
     {"Line 1: Unsupported directive - #USER_IN_GROUPS"}},
    {"RelationshipWords",
     FileKind::Relationship,
     "#LOCAL\r\n#GROUP_HAS_USERS\r\nSales, jsmith, mbrown\r\n#group_in_groups\r\n",
     PreprocessResult::Clean,
     4,
     1,
     {}},
    {"WrongFieldCountStillAnItem",
     FileKind::User,
     "jsmith,\r\n",
     PreprocessResult::Clean,
     1,
     1,
     {}},
    {"LfEndsLines",
     FileKind::Group,
     "a,\nb\nc,\n",
     PreprocessResult::FormatErrors,
     3,
     2,
     {std::string("Line 2") + kNoSeparator}},
    // Else the mark would start a data line "\xEF\xBB\xBF#LOCAL" without a separator.
    {"ByteOrderMarkPassedOver",
     FileKind::Group,
     "\xEF\xBB\xBF#LOCAL\nSales,\n",
     PreprocessResult::Clean,
     2,
     1,
     {}},
    {"CrAloneEndsLines",
     FileKind::Group,
     "a,\rb\rc,",
     PreprocessResult::FormatErrors,
     3,
     2,
     {std::string("Line 2") + kNoSeparator}},
    {"EveryErrorReported",
     FileKind::Group,
     "a\r\n#USER_IN_GROUPS\r\nb,\r\nc\r\n",
     PreprocessResult::FormatErrors,
     4,
     1,
     {std::string("Line 1") + kNoSeparator, "Line 2: Unsupported directive - #USER_IN_GROUPS",
      std::string("Line 4") + kNoSeparator}},
    {"NulAndInvalidBytes",
     FileKind::Group,
     std::string("\0\xff,\xfe\r\n\0\r\n", 8),
     PreprocessResult::FormatErrors,
     2,
     0,
     {std::string("Line 1") + kHoldsNul, std::string("Line 2") + kNoSeparator}},
    // A NUL would end the name early: the line would delete "victim".
    {"NulInsideAName",
     FileKind::Group,
     std::string("victim\0notreally, x\r\nother, y\r\n", 31),
     PreprocessResult::FormatErrors,
     2,
     1,
     {std::string("Line 1") + kHoldsNul}},
    {"NulInACommentDoesNotMatter",
     FileKind::User,
     std::string("## a\0b\r\njsmith,,,,,,\r\n", 22),
     PreprocessResult::Clean,
     2,
     1,
     {}},
};

class PreprocessFileTest : public ::testing::TestWithParam<PreprocessCase> {
  protected:
    void SetUp() override { OpenLog(); }
    TempProgramFolder folder;
};

TEST_P(PreprocessFileTest, CountsLinesAndItemsAndLogsFormatErrors) {
    const PreprocessCase& row = GetParam();
    const std::string path = folder.WriteFile("data.txt", row.content);
    // Both start at -1, so that a row expecting 0 shows that the count was really set.
    int32_t lines = -1;
    int32_t items = -1;
    EXPECT_EQ(PreprocessFile(row.kind, path, lines, items), row.result);
    EXPECT_EQ(lines, row.lines);
    EXPECT_EQ(items, row.items);
    std::string expected = LogHeader() + TimedLine("Pre-processing " + path);
    for (const auto& line : row.logLines) expected += TimedLine(line);
    EXPECT_EQ(MaskedLog(gsLogFile), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, PreprocessFileTest, ::testing::ValuesIn(kCases),
                         testing::RowName());

TEST(PreprocessFileNoFileTest, EmptyNameDoesNothing) {
    TempProgramFolder folder;
    OpenLog();
    // Arbitrary marks: an empty name must leave both counts untouched and not even log that a file
    // is being pre-processed.
    int32_t lines = 7;
    int32_t items = 9;
    EXPECT_EQ(PreprocessFile(FileKind::User, "", lines, items), PreprocessResult::Clean);
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(items, 9);
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader());
}

TEST(PreprocessFileBadInputTest, HundredMegabyteLineAndMillionLines) {
    TempProgramFolder folder;
    OpenLog();
    const std::string longLine = folder.PathOf("long.txt");
    {
        std::ofstream out(longLine, std::ios::binary);
        // 100 blocks of 1 MiB make 104857600 bytes, about three times the limit of 33553408. The
        // comma at the end leaves the length as the one thing wrong with the line. Leaving the
        // scope closes the stream, so the file is complete before it is read.
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i) out << block;
        out << ",\r\n";
    }
    int32_t lines = 0;
    int32_t items = 0;
    EXPECT_EQ(PreprocessFile(FileKind::Group, longLine, lines, items),
              PreprocessResult::FormatErrors);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Pre-processing " + longLine) +
                  TimedLine("Line 1: Invalid data - the line is longer than 33553408 bytes, more "
                            "than any valid line can be."));

    const std::string manyLines = folder.PathOf("many.txt");
    {
        std::ofstream out(manyLines, std::ios::binary);
        for (int i = 0; i < 1'000'000; ++i) out << "\r";
    }
    // `lines` still holds 1 from the first file, so exactly 1000000 shows that the count starts
    // anew. A lone CR ends a line, which makes each byte a blank one.
    EXPECT_EQ(PreprocessFile(FileKind::Group, manyLines, lines, items), PreprocessResult::Clean);
    EXPECT_EQ(lines, 1'000'000);
    EXPECT_EQ(items, 0);
}

TEST(PreprocessFileBadInputTest, MissingFileRaisesAfterLoggingIt) {
    TempProgramFolder folder;
    OpenLog();
    const std::string path = folder.PathOf("missing.txt");
    int32_t lines = 5;
    int32_t items = 5;
    EXPECT_THROW(PreprocessFile(FileKind::User, path, lines, items), RunError);
    // The file is logged before its absence raises the error, so the log names the file that
    // stopped the pass.
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Pre-processing " + path));
}

}  // namespace
}  // namespace orvenda

#include "program/datafiles/data_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "program/run/run_error.h"
#include "tests/support/row_name.h"
#include "tests/support/run_error_text.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::RunErrorText;
using testing::TempFolder;

std::vector<std::string> ReadAllLines(const std::string& path) {
    DataFile file(path);
    std::vector<std::string> lines;
    std::string_view line;
    while (file.ReadLine(line)) lines.emplace_back(line);
    EXPECT_TRUE(file.AtEnd());
    return lines;
}

struct LineEndCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

const LineEndCase kLineEndCases[] = {
    {"Empty", "", {}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"CrAlone", "a\rb\r", {"a", "b"}},
    {"LineFeedsAloneAreOneLine", "a\nb\nc\n", {"a\nb\nc\n"}},
    {"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
    {"CrLfCrMixed", "a\r\r\nb\n\r\n\r", {"a", "", "b\n", ""}},
    {"LineFeedAfterCrLfBelongsToNextLine", "a\r\n\nb", {"a", "\nb"}},
    {"NulAndInvalidTextKept",
     std::string("x\0y\xff\xfe,z\r\n", 9),
     {std::string("x\0y\xff\xfe,z", 7)}},
    {"BlankLinesCount", "\r\n\r\n\r\n", {"", "", ""}},
};

class DataFileLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(DataFileLineEndTest, CutsLinesAtCrLfOrCr) {
    TempFolder folder;
    EXPECT_EQ(ReadAllLines(folder.WriteFile("data.txt", GetParam().content)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Contents, DataFileLineEndTest, ::testing::ValuesIn(kLineEndCases),
                         testing::RowName());

// The reader buffers 256 KiB at a time; lines and line ends that straddle a refill must come
// out exactly as lines that do not.
TEST(DataFileTest, LinesAcrossBufferRefills) {
    constexpr std::size_t kBuffer = 1 << 18;
    const std::string crOnLastByte(kBuffer - 1, 'a');
    const std::string spanning(3 * kBuffer + 17, 'b');
    TempFolder folder;
    const auto path =
        folder.WriteFile("data.txt", crOnLastByte + "\r\n" + spanning + "\r" + "\n" + "c\rd");
    EXPECT_EQ(ReadAllLines(path), (std::vector<std::string>{crOnLastByte, spanning, "c", "d"}));
}

TEST(DataFileTest, CrOnLastByteOfBufferFollowedByEndOfFile) {
    constexpr std::size_t kBuffer = 1 << 18;
    const std::string line(kBuffer - 1, 'a');
    TempFolder folder;
    EXPECT_EQ(ReadAllLines(folder.WriteFile("data.txt", line + "\r")),
              std::vector<std::string>{line});
}

TEST(DataFileTest, MissingFileNamesTheFileAndTheReason) {
    TempFolder folder;
    const std::string path = folder.PathOf("missing.txt");
    EXPECT_EQ(RunErrorText([&] { DataFile file(path); }),
              "Cannot open data file '" + path + "': No such file or directory");
}

TEST(DataFileTest, DirectoryFailsOnReadWithTheReason) {
    TempFolder folder;
    DataFile file(folder.path());
    std::string_view line;
    EXPECT_EQ(RunErrorText([&] { file.ReadLine(line); }),
              "Cannot read data file '" + folder.path() + "': Is a directory");
}

TEST(DataFileTest, LineCounterStopsAtItsLimitInsteadOfWrapping) {
    TempFolder folder;
    DataFile file(folder.WriteFile("data.txt", "a"));
    int32_t counter = std::numeric_limits<int32_t>::max() - 1;
    CountLine(counter, file);
    EXPECT_EQ(counter, std::numeric_limits<int32_t>::max());
    EXPECT_THROW(CountLine(counter, file), RunError);
    EXPECT_EQ(counter, std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace orvenda

#include "program/datafiles/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <string>
#include <utility>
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

const std::string kUtf8Mark = "\xEF\xBB\xBF";

struct LineEndCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

const LineEndCase kLineEndCases[] = {
    {"Empty", "", {}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"CrAlone", "a\rb\r", {"a", "b"}},
    {"LfAlone", "a\nb\nc\n", {"a", "b", "c"}},
    {"LastLineWithoutEnd", "a\nb", {"a", "b"}},
    {"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    // Only CR LF is one line end; LF CR, CR CR LF and CR LF LF are two each.
    {"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
    {"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
    {"LfAfterCrLfIsABlankLine", "a\r\n\nb", {"a", "", "b"}},
    {"NulAndInvalidTextKept",
     std::string("x\0y\xff\xfe,z\r\n", 9),
     {std::string("x\0y\xff\xfe,z", 7)}},
    {"BlankLinesCount", "\r\n\n\r", {"", "", ""}},
    {"Utf8ByteOrderMarkPassedOver", kUtf8Mark + "jsmith,\nmbrown,", {"jsmith,", "mbrown,"}},
    {"ByteOrderMarkAloneIsAnEmptyFile", kUtf8Mark, {}},
    {"ByteOrderMarkKeptPastTheStart", "a\n" + kUtf8Mark + "b", {"a", kUtf8Mark + "b"}},
};

class DataFileLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(DataFileLineEndTest, CutsLinesAtEachLineEnd) {
    TempFolder folder;
    EXPECT_EQ(ReadAllLines(folder.WriteFile("data.txt", GetParam().content)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Contents, DataFileLineEndTest, ::testing::ValuesIn(kLineEndCases),
                         testing::RowName());

constexpr std::size_t kBlock = ContentSeal::kBlockBytes;

// Lines and line ends that straddle a refill of the buffer (one block) must come out exactly
// as lines that do not: an LF and a CR on the last byte of a block (the CR's LF in the next
// one), and a line over two refills.
TEST(DataFileTest, LinesAcrossBufferRefills) {
    const std::string lfOnLastByte(kBlock - 1, 'a');
    const std::string crOnLastByte(kBlock - 1, 'b');
    const std::string spanning(2 * kBlock + 17, 'c');
    TempFolder folder;
    const auto path = folder.WriteFile(
        "data.txt", lfOnLastByte + "\n" + crOnLastByte + "\r\n" + spanning + "\nd\re");
    EXPECT_EQ(ReadAllLines(path),
              (std::vector<std::string>{lfOnLastByte, crOnLastByte, spanning, "d", "e"}));
}

TEST(DataFileTest, CrOnLastByteOfBufferFollowedByEndOfFile) {
    const std::string line(kBlock - 1, 'a');
    TempFolder folder;
    EXPECT_EQ(ReadAllLines(folder.WriteFile("data.txt", line + "\r")),
              std::vector<std::string>{line});
}

// UTF-16 and UTF-32 are not the system's text: read byte by byte they would be NULs and
// broken names. UTF-32 LE's mark starts with UTF-16 LE's.
TEST(DataFileTest, AWideEncodingIsRefusedByItsOwnName) {
    TempFolder folder;
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\xFF\xFEj\0s\0,\0\r\0\n\0", 12), "UTF-16 LE"},
        {std::string("\xFE\xFF\0j\0s\0,\0\r\0\n", 12), "UTF-16 BE"},
        {std::string("\xFF\xFE\0\0j\0\0\0\r\0\0\0\n\0\0\0", 16), "UTF-32 LE"},
        {std::string("\0\0\xFE\xFF\0\0\0j\0\0\0\r\0\0\0\n", 16), "UTF-32 BE"}};
    for (const auto& [content, encoding] : cases) {
        const std::string path = folder.WriteFile("data.txt", content);
        EXPECT_EQ(RunErrorText([&] { ReadAllLines(path); }),
                  "Data file '" + path + "' is encoded as " + encoding +
                      ". Save it as UTF-8, then start again.");
    }
}

TEST(DataFileTest, MissingFileNamesTheFileAndTheReason) {
    TempFolder folder;
    const std::string path = folder.PathOf("missing.txt");
    EXPECT_EQ(RunErrorText([&] { DataFile file(path); }),
              "Cannot open data file '" + path + "': No such file or directory");
}

// None of these may hang the run (a FIFO without a writer) or fill its memory (/dev/zero).
TEST(DataFileTest, AFileThatIsNotARegularFileIsRefusedAtOnce) {
    TempFolder folder;
    const std::string fifo = folder.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "a FIFO"}, {"/dev/zero", "a device"}, {folder.path(), "a folder"}};
    for (const auto& [path, kind] : cases) {
        EXPECT_EQ(
            RunErrorText([&] { DataFile file(path); }),
            "Data file '" + path + "' is " + kind + ", not a regular file. Name a text file.");
    }
}

TEST(DataFileTest, ALineLongerThanAnyValidLineIsCutAndFlagged) {
    const std::string longest(kMaxLineBytes, 'a');
    TempFolder folder;
    DataFile file(folder.WriteFile("data.txt", longest + "\r\n" + longest + "bc\r\nnext"));
    std::string_view line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line.size(), kMaxLineBytes);
    EXPECT_FALSE(file.lineTooLong());
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line.size(), kMaxLineBytes) << "no more of the line than any valid line is held";
    EXPECT_TRUE(file.lineTooLong());
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(file.lineTooLong());
}

// The seal of a file read once, as pre-processing reads it.
ContentSeal SealOf(const std::string& path) {
    DataFile file(path);
    std::string_view line;
    while (file.ReadLine(line)) {
    }
    return file.TakeSeal();
}

std::string ChangedText(const std::string& path) {
    return "Data file '" + path +
           "' has changed since it was checked; the load stopped before any line that was not "
           "checked. Check the files again and start a new run.";
}

TEST(DataFileTest, ASealedFileReadsAgainAsItWas) {
    const std::string longLine(ContentSeal::kBlockBytes + 5, 'a');
    TempFolder folder;
    for (const std::string& content :
         {std::string(), "a\r\nb" + longLine + "\r\nc", kUtf8Mark + "a\nb" + longLine + "\rc"}) {
        const std::string path = folder.WriteFile("data.txt", content);
        const ContentSeal seal = SealOf(path);
        DataFile file(path, seal);
        std::vector<std::string> lines;
        std::string_view line;
        while (file.ReadLine(line)) lines.emplace_back(line);
        EXPECT_EQ(lines, ReadAllLines(path));
    }
}

struct ChangeCase {
    const char* name;
    std::string checked;
    std::string loaded;
};

const std::string kTwoLines = "jsmith,,,,,,\r\nmbrown,,,,,,\r\n";

// Three blocks, no two alike, with one byte changed in the block `changed`.
std::string ThreeBlocks(std::size_t changed = 3) {
    std::string content;
    for (int i = 0; content.size() < 2 * kBlock + 10; ++i) {
        content += "user" + std::to_string(i) + ",,,,,,\r\n";
    }
    if (changed < 3) content[changed * kBlock + 5] ^= 1;
    return content;
}

const ChangeCase kChangeCases[] = {
    {"Truncated", kTwoLines, "jsmith,,,,,,\r\n"},
    {"Emptied", kTwoLines, ""},
    {"Appended", kTwoLines, kTwoLines + "#LOCAL\r\n"},
    {"AppendedToAnEmptyFile", "", "jsmith,,,,,,\r\n"},
    {"RewrittenInPlaceAtTheSameSize", kTwoLines, "jsmith,,,,,,\r\nmbrowN,,,,,,\r\n"},
    {"OneByteChangedInTheFirstBlock", ThreeBlocks(), ThreeBlocks(0)},
    {"OneByteChangedInAMiddleBlock", ThreeBlocks(), ThreeBlocks(1)},
    {"OneByteChangedInTheLastBlock", ThreeBlocks(), ThreeBlocks(2)},
};

class DataFileChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DataFileChangeTest, AFileChangedAfterItsCheckIsRefusedBeforeItsFirstLine) {
    TempFolder folder;
    const std::string path = folder.WriteFile("data.txt", GetParam().checked);
    const ContentSeal seal = SealOf(path);
    folder.WriteFile("data.txt", GetParam().loaded);
    EXPECT_EQ(RunErrorText([&] { DataFile file(path, seal); }), ChangedText(path));
    EXPECT_EQ(RunErrorText([&] { DataFile::FingerprintOf(path, seal); }), ChangedText(path));
}

INSTANTIATE_TEST_SUITE_P(Changes, DataFileChangeTest, ::testing::ValuesIn(kChangeCases),
                         testing::RowName());

// A change while the file is being read shows at the first block that holds it: every line
// before that block comes as it was checked, and none after.
TEST(DataFileTest, AChangeDuringTheReadStopsItAtTheChangedBlock) {
    const std::string firstBlock(ContentSeal::kBlockBytes - 2, 'a');
    TempFolder folder;
    const std::string path = folder.WriteFile("data.txt", firstBlock + "\r\nb\r\nc");
    const ContentSeal seal = SealOf(path);
    DataFile file(path, seal);
    folder.WriteFile("data.txt", firstBlock + "\r\nX\r\nc");
    std::string_view line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, firstBlock);
    EXPECT_EQ(RunErrorText([&] { file.ReadLine(line); }), ChangedText(path));
}

// The fingerprint outlives the process, in the run journal: a journal written by an earlier
// version resumes only if the same content still gives the same fingerprint. The expected values
// were computed apart from the program (sha256sum over each block, then over their digests).
TEST(DataFileTest, TheFingerprintOfAContentNeverChanges) {
    std::string threeBlocks;
    for (int i = 0; i < 150'000; ++i) threeBlocks += "jsmith,,,,,,\r\n";
    const std::pair<std::string, std::string> kFingerprints[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"jsmith,,,,,,\r\n", "52e05412466710b053a42402b935936423829b911601ea6bad5b4753fbf72aee"},
        {threeBlocks, "cecdf8ffab80321f06d1fd6409596573d63cc752a09c1172af23edf3b9200c12"},
    };
    TempFolder folder;
    for (const auto& [content, fingerprint] : kFingerprints) {
        const std::string path = folder.WriteFile("data.txt", content);
        const ContentSeal seal = SealOf(path);
        EXPECT_EQ(DataFile::FingerprintOf(path, seal), fingerprint) << content.size() << " bytes";
        EXPECT_EQ(seal.byteCount(), content.size());
    }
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

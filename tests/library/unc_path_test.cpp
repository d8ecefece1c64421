/*
 * Checks the two halves of turning a UNC path into a local one: SplitUncPath takes it apart into
 * machine, share and remainder, and JoinLocalPath puts the remainder behind a share's folder. Both
 * are plain text functions here, so the tests are tables of inputs and expected parts.
 */
#include "library/unc_path.h"

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace halvern {
namespace {

struct SplitCase {
    std::string name;
    std::string path;
    // When this is false the three parts below are not compared.
    bool unc;
    std::string machine;
    std::string share;
    std::string remainder;
};

class SplitUncPathTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitUncPathTest, Splits) {
    const SplitCase& row = GetParam();
    const std::optional<UncPath> parts = SplitUncPath(row.path);
    ASSERT_EQ(parts.has_value(), row.unc);
    // An empty optional must not be dereferenced, so a path that is not UNC ends here.
    if (!parts) return;
    EXPECT_EQ(parts->machine, row.machine);
    EXPECT_EQ(parts->share, row.share);
    EXPECT_EQ(parts->remainder, row.remainder);
}

const SplitCase kSplitCases[] = {
    {"LocalPath", "C:\\data\\users", false, "", "", ""},
    {"OneLeadingBackslash", "\\srv\\data", false, "", "", ""},
    {"Empty", "", false, "", "", ""},
    {"FolderInsideAShare", "\\\\srv\\data\\users\\bob", true, "srv", "data", "\\users\\bob"},
    {"ShareOnly", "\\\\srv\\data", true, "srv", "data", ""},
    {"ShareWithTrailingBackslash", "\\\\srv\\data\\", true, "srv", "data", "\\"},
    {"MachineOnly", "\\\\srv", true, "srv", "", ""},
    {"MachineAndBackslash", "\\\\srv\\", true, "srv", "", ""},
    {"NothingAfterTheBackslashes", "\\\\", true, "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitUncPathTest, ::testing::ValuesIn(kSplitCases),
                         orvenda::testing::RowName());

struct JoinCase {
    std::string name;
    std::string shareFolder;
    std::string remainder;
    std::string path;
};

class JoinLocalPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinLocalPathTest, KeepsTheFoldersStyle) {
    const JoinCase& row = GetParam();
    EXPECT_EQ(JoinLocalPath(row.shareFolder, row.remainder), row.path);
}

// Only the remainder is converted, and only behind a POSIX folder: /srv/odd\name keeps its own
// backslash while \x becomes /x.
const JoinCase kJoinCases[] = {
    {"WindowsFolder", "D:\\data", "\\users\\bob", "D:\\data\\users\\bob"},
    {"PosixFolder", "/srv/data", "\\users\\bob", "/srv/data/users/bob"},
    {"TheShareItself", "/srv/data", "", "/srv/data"},
    {"PosixFolderKeepsItsOwnCharacters", "/srv/odd\\name", "\\x", "/srv/odd\\name/x"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JoinLocalPathTest, ::testing::ValuesIn(kJoinCases),
                         orvenda::testing::RowName());

}  // namespace
}  // namespace halvern

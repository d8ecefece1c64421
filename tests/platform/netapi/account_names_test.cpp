// Folding of account names for comparison, and character counts of UTF-8 text.

#include "platform/netapi/embedded/account_names.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/row_name.h"

namespace netapi::embedded {
namespace {

// Table-driven tests of three helpers: FoldedName, CharacterCount and CheckShareName. Each row of
// the two tables becomes a test of its own, labelled through RowName. The folding rows compare two
// folded names with each other rather than with a fixed spelling, and one separate test pins the
// direction of the folding to upper case.
struct FoldCase {
    const char* name;
    std::string a;
    std::string b;
    bool same;
};

const FoldCase kFoldCases[] = {
    {"AsciiCase", "JSmith", "jsmith", true},
    {"LatinUmlaut", "Jürgen", "JÜRGEN", true},
    {"LatinAccents", "élodie", "ÉLODIE", true},
    {"Cyrillic", "Иван", "иВАН", true},
    {"GreekFinalSigma", "ΟΔΟΣ", "οδος", true},
    {"AccentMatters", "Jurgen", "Jürgen", false},
    {"SpacesMatter", "John Smith", "JohnSmith", false},
    {"InvalidBytesStayApart", "a\xFF", "a\xFE", true},  // both fold to a replacement character
};

class FoldedNameTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedNameTest, NamesDifferingOnlyInCaseFoldAlike) {
    const FoldCase& row = GetParam();
    // Both sides of the comparison are booleans, so a row with `same` false fails when two
    // different names are folded together.
    EXPECT_EQ(FoldedName(row.a) == FoldedName(row.b), row.same);
}

INSTANTIATE_TEST_SUITE_P(Names, FoldedNameTest, ::testing::ValuesIn(kFoldCases),
                         orvenda::testing::RowName());

TEST(FoldedNameTest, FoldsToUpperCase) { EXPECT_EQ(FoldedName("Jürgen Σmith"), "JÜRGEN ΣMITH"); }

TEST(CharacterCountTest, CountsCharactersNotBytes) {
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("abc"), 3u);
    EXPECT_EQ(CharacterCount("Jürgen"), 6u);
    EXPECT_EQ(CharacterCount("日本"), 2u);
    EXPECT_EQ(CharacterCount("😀"), 1u);
    // A byte that is not valid UTF-8 counts as one character: 'a' and two such bytes make 3.
    EXPECT_EQ(CharacterCount("a\xFF\xFE"), 3u);
}

struct ShareNameCase {
    const char* name;
    std::string share;
    NET_API_STATUS status;
};

// The length limit is tested from both sides: 80 characters pass and 81 are refused. The last row
// spells U+FFFD in its three UTF-8 bytes.
const ShareNameCase kShareNameCases[] = {
    {"Plain", "Data", NERR_Success},
    {"Dollar", "C$", NERR_Success},
    {"EightyCharacters", std::string(80, 's'), NERR_Success},
    {"EightyOneCharacters", std::string(81, 's'), ERROR_INVALID_NAME},
    {"Empty", "", ERROR_INVALID_NAME},
    {"Backslash", "a\\b", ERROR_INVALID_NAME},
    {"ReplacementCharacter", "D\xEF\xBF\xBD", ERROR_INVALID_NAME},
};

class ShareNameTest : public ::testing::TestWithParam<ShareNameCase> {};

TEST_P(ShareNameTest, FollowsWindowsRules) {
    EXPECT_EQ(CheckShareName(GetParam().share), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Names, ShareNameTest, ::testing::ValuesIn(kShareNameCases),
                         orvenda::testing::RowName());

}  // namespace
}  // namespace netapi::embedded

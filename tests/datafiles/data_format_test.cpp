/*
 * Pins the rules for a single line of text: what is trimmed, how a line is classed, and how a
 * directive's word is found and accepted. A line's class rests on its first bytes, while a
 * directive is accepted by its whole word and the kind of file. The tests share no state.
 */
#include "program/datafiles/data_format.h"

#include <gtest/gtest.h>

namespace orvenda {
namespace {

// Tabs, CR and LF are kept and also stop the trim: "\ta\t " loses its last space but neither tab.
TEST(TrimSpacesTest, RemovesOnlySpaceCharacters) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("     "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("\ta\t "), "\ta\t");
    EXPECT_EQ(TrimSpaces(" \r\n "), "\r\n");
}

// The comment test has to come before the directive test, because "##GLOBAL" also starts with "#".
// The mark counts only as the first byte, so a leading tab makes the line data.
TEST(ClassifyLineTest, TestsBlankCommentDirectiveDataInOrder) {
    EXPECT_EQ(ClassifyLine(""), LineClass::Blank);
    EXPECT_EQ(ClassifyLine("##"), LineClass::Comment);
    EXPECT_EQ(ClassifyLine("##GLOBAL"), LineClass::Comment);
    EXPECT_EQ(ClassifyLine("## a, b, c"), LineClass::Comment);
    EXPECT_EQ(ClassifyLine("#"), LineClass::Directive);
    EXPECT_EQ(ClassifyLine("# #LOCAL"), LineClass::Directive);
    EXPECT_EQ(ClassifyLine("\t#LOCAL"), LineClass::Data);
    EXPECT_EQ(ClassifyLine("Admins"), LineClass::Data);
}

// Only the first "#" is dropped, so "# # LOCAL" gives "# LOCAL", which is no known word.
TEST(DirectiveWordTest, TrimsAndUpperCasesTheRestOfTheLine) {
    EXPECT_EQ(DirectiveWord("#   local   "), "LOCAL");
    EXPECT_EQ(DirectiveWord("#Group_Has_Users"), "GROUP_HAS_USERS");
    EXPECT_EQ(DirectiveWord("#"), "");
    EXPECT_EQ(DirectiveWord("# # LOCAL"), "# LOCAL");
    EXPECT_EQ(DirectiveWord("#GLOBAL groups"), "GLOBAL GROUPS");
    EXPECT_EQ(DirectiveWord("#l\xe9gal"), "L\xe9GAL");  // other code-page bytes stay as they are
}

struct DirectiveCase {
    const char* line;
    bool unsupportedInGroupFile;
    bool unsupportedInUserFile;
    bool unsupportedInRelationshipFile;
};

// The whole rest of the line must match a word: "#GLOBAL," fails on its comma. No row is accepted
// in a user file.
const DirectiveCase kDirectiveCases[] = {
    {"#GLOBAL", false, true, false},
    {"#  local ", false, true, false},
    {"#USER_IN_GROUPS", true, true, false},
    {"#group_has_users", true, true, false},
    {"#GROUP_IN_GROUPS", true, true, false},
    {"#GROUP_HAS_GROUPS", true, true, false},
    {"#", true, true, true},
    {"# # LOCAL", true, true, true},
    {"#GLOBAL GROUPS", true, true, true},
    {"#GLOBAL,", true, true, true},
    {"#UNKNOWN", true, true, true},
};

class IsUnsupportedDirectiveTest : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(IsUnsupportedDirectiveTest, AcceptsEachWordOnlyInItsKinds) {
    const DirectiveCase& row = GetParam();
    EXPECT_EQ(IsUnsupportedDirective(FileKind::Group, row.line), row.unsupportedInGroupFile);
    EXPECT_EQ(IsUnsupportedDirective(FileKind::User, row.line), row.unsupportedInUserFile);
    EXPECT_EQ(IsUnsupportedDirective(FileKind::Relationship, row.line),
              row.unsupportedInRelationshipFile);
}

INSTANTIATE_TEST_SUITE_P(Words, IsUnsupportedDirectiveTest, ::testing::ValuesIn(kDirectiveCases));

}  // namespace
}  // namespace orvenda

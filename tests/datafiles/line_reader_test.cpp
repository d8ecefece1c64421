/*
 * Checks how a line of a data file becomes named fields, first on single lines through
 * ParseFields, then on whole files through ReadDataLine. The layout of the file's kind sets the
 * field names, how many fields fit and which may be empty. Both functions report through the same
 * field set: it holds the named values on success and one unnamed message on failure. ReadDataLine
 * also passes over blank and comment lines, hands back directives, and keeps the caller's line
 * counter in step with the file.
 */
#include "program/datafiles/line_reader.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "program/datafiles/data_format.h"
#include "tests/support/row_name.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::TempFolder;
using NamedValues = std::vector<std::pair<std::string, std::string>>;

// Flattens a set into pairs so that one comparison covers names, values and order; "<unnamed>"
// stands in where a field has no name.
NamedValues NamedValuesOf(const FieldSet& set) {
    NamedValues values;
    for (const auto& field : set)
        values.emplace_back(field.name.value_or("<unnamed>"), field.value);
    return values;
}

struct ParseCase {
    const char* name;
    FileKind kind;
    // A std::string, not a C string, so that a row can hold a NUL inside the line.
    std::string line;
    bool accepted;
    NamedValues fields;  // on failure: the one unnamed message
};

// The form in which NamedValuesOf shows a failure, or a directive's word: a single field without a
// name.
NamedValues Message(const char* text) { return {{"<unnamed>", text}}; }

// The line is cut at every comma before quotes are looked at, so the quoted "Smith, John" row has
// seven commas and thus eight fields, one too many for a user. Each field is then trimmed, and one
// pair of enclosing quotes is taken off after that, which is why spaces inside quotes survive. A
// quote at one end only, or a lone quote, stays as text. The check stops at the first bad field:
// "jsmith,,Sales," has two empty fields but reports only 'Related To'.
const ParseCase kParseCases[] = {
    {"GroupWithEmptyComment",
     FileKind::Group,
     "Admins,",
     true,
     {{"Name", "Admins"}, {"Comment", ""}}},
    {"GroupTrimsEveryField",
     FileKind::Group,
     "   Admins   ,   x   ",
     true,
     {{"Name", "Admins"}, {"Comment", "x"}}},
    {"GroupWithoutName", FileKind::Group, ",a comment", false,
     Message("Field 'Name' is not optional - a value must be supplied.")},
    {"GroupNameAlone", FileKind::Group, "Admins", false, Message("Too few fields.")},
    {"GroupWithThreeFields", FileKind::Group, "a,b,c", false, Message("Too many fields.")},
    {"UserWithSixCommas",
     FileKind::User,
     "mbrown,,,,,,",
     true,
     {{"Name", "mbrown"},
      {"FullName", ""},
      {"UserDesc", ""},
      {"HomeDir", ""},
      {"HomeDirDrive", ""},
      {"LogonScript", ""},
      {"Profile", ""}}},
    {"UserWithAllFields",
     FileKind::User,
     "jsmith, John Smith, Sales assistant, D:\\HOME\\JSMITH, H:, START.BAT, D:\\PROFILES\\JSMITH",
     true,
     {{"Name", "jsmith"},
      {"FullName", "John Smith"},
      {"UserDesc", "Sales assistant"},
      {"HomeDir", "D:\\HOME\\JSMITH"},
      {"HomeDirDrive", "H:"},
      {"LogonScript", "START.BAT"},
      {"Profile", "D:\\PROFILES\\JSMITH"}}},
    {"UserWithSixFields", FileKind::User, "a,,,,,", false, Message("Too few fields.")},
    {"UserWithEightFields", FileKind::User, "a,,,,,,,", false, Message("Too many fields.")},
    {"QuotesDoNotProtectCommas", FileKind::User, "jsmith,\"Smith, John\",,,,,", false,
     Message("Too many fields.")},
    {"QuotesKeepSpaces",
     FileKind::Group,
     "Admins, \"  x  \"",
     true,
     {{"Name", "Admins"}, {"Comment", "  x  "}}},
    {"TwoQuotesAreEmpty", FileKind::Group, "\"\", comment", false,
     Message("Field 'Name' is not optional - a value must be supplied.")},
    {"QuoteAtOneEndStays",
     FileKind::Group,
     "\"Admins, x\"",
     true,
     {{"Name", "\"Admins"}, {"Comment", "x\""}}},
    {"QuoteInsideIsKept",
     FileKind::Group,
     "Ad\"mins\",",
     true,
     {{"Name", "Ad\"mins\""}, {"Comment", ""}}},
    {"LoneQuoteIsOneCharacter", FileKind::Group, "\",", true, {{"Name", "\""}, {"Comment", ""}}},
    {"TabsAreNotTrimmed",
     FileKind::Group,
     "\tAdmins\t,",
     true,
     {{"Name", "\tAdmins\t"}, {"Comment", ""}}},
    {"RelationshipWithExtras",
     FileKind::Relationship,
     "jsmith, Sales, Admins,Print",
     true,
     {{"Item", "jsmith"},
      {"Related To", "Sales"},
      {"Also Related~1", "Admins"},
      {"Also Related~2", "Print"}}},
    {"RelationshipTrailingComma", FileKind::Relationship, "jsmith, Sales,", false,
     Message("Field 'Also Related' is not optional - a value must be supplied.")},
    {"RelationshipWithoutRelated", FileKind::Relationship, "jsmith,", false,
     Message("Field 'Related To' is not optional - a value must be supplied.")},
    {"NulRefusesTheWholeLine", FileKind::Group, std::string("victim\0notreally, x", 20), false,
     Message("Invalid data - the line holds a NUL character (byte 0), which no name or value "
             "may contain.")},
    {"RelationshipEmptySecondStopsTheCheck", FileKind::Relationship, "jsmith,,Sales,", false,
     Message("Field 'Related To' is not optional - a value must be supplied.")},
};

class ParseFieldsTest : public ::testing::TestWithParam<ParseCase> {};

// Comparing the full list on failure too proves that no field parsed before the error is left
// beside the message.
TEST_P(ParseFieldsTest, CutsAndChecksTheLine) {
    const ParseCase& row = GetParam();
    FieldSet fields;
    EXPECT_EQ(ParseFields(row.line, GetFileLayout(row.kind), fields), row.accepted);
    EXPECT_EQ(NamedValuesOf(fields), row.fields);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseFieldsTest, ::testing::ValuesIn(kParseCases),
                         testing::RowName());

// The count includes the leading item, so the last group is numbered one less: 41 fields end in
// "g40".
std::string RelationshipLineWithFields(int count) {
    std::string line = "jsmith";
    for (int i = 1; i < count; ++i) line += ",g" + std::to_string(i);
    return line;
}

// The extras are numbered from 1, starting at the third field, so field 41 is "Also Related~39".
TEST(ParseFieldsLimitTest, RelationshipWithFortyGroupsNumbersTheExtras) {
    FieldSet fields;
    ASSERT_TRUE(
        ParseFields(RelationshipLineWithFields(41), GetFileLayout(FileKind::Relationship), fields));
    EXPECT_EQ(fields.Count(), 41u);
    EXPECT_EQ(fields.Value("Related To"), "g1");
    EXPECT_EQ(fields.Value("Also Related~39"), "g40");
}

// At the limit of 32767 fields the last group is g32766 and its extra number 32765. One field more
// is refused with a message that names the limit, as this layout sets no smaller count of its own.
TEST(ParseFieldsLimitTest, AcceptsTheLargestFieldCountAndRejectsOneMore) {
    const FileLayout layout = GetFileLayout(FileKind::Relationship);
    FieldSet fields;
    ASSERT_TRUE(ParseFields(RelationshipLineWithFields(kMaxFieldsPerLine), layout, fields));
    EXPECT_EQ(fields.Value("Also Related~32765"), "g32766");

    FieldSet tooMany;
    EXPECT_FALSE(ParseFields(RelationshipLineWithFields(kMaxFieldsPerLine + 1), layout, tooMany));
    EXPECT_EQ(NamedValuesOf(tooMany),
              Message("Too many fields - a line can hold at most 32767 fields."));

    // A user line has a fixed number of fields, so even 100001 of them give the plain message and
    // not the one about the limit.
    FieldSet userLine;
    EXPECT_FALSE(ParseFields(std::string(100000, ','), GetFileLayout(FileKind::User), userLine));
    EXPECT_EQ(NamedValuesOf(userLine), Message("Too many fields."));
}

// A number here is an optional sign and digits with at most one point, which may come first or
// last; exponents and hex are refused. The pair of quotes is taken off before the check, and the
// empty value left over passes, since this layout does not require the field.
TEST(ParseFieldsNumericTest, NumericFieldsMustReadAsNumbers) {
    FileLayout layout{"Test", {{"Count", FieldType::Numeric, 5, false}}, false, {}};
    for (const char* number : {"0", "-12", "+3.5", ".5", "7."}) {
        FieldSet fields;
        EXPECT_TRUE(ParseFields(number, layout, fields)) << number;
    }
    FieldSet empty;
    EXPECT_TRUE(ParseFields("\"\"", layout, empty));
    for (const char* text : {"x", "1e5", "1.2.3", "-", "12a", "0x1F"}) {
        FieldSet fields;
        EXPECT_FALSE(ParseFields(text, layout, fields)) << text;
        EXPECT_EQ(NamedValuesOf(fields),
                  Message("Field 'Count' is type numeric - a number must be supplied."));
    }
}

TEST(ReadDataLineTest, WalksDirectivesAndDataLinesCountingEveryLine) {
    TempFolder folder;
    DataFile file(folder.WriteFile("rel.txt",
                                   "## Memberships\r\n"
                                   "jsmith, Sales Staff\r\n"
                                   "\r\n"
                                   "  #  group_has_users \r\n"
                                   "## skipped, with commas\r"
                                   "Sales Managers, mbrown, jsmith\r\n"
                                   "jsmith,\r\n"
                                   "## trailing comment\r\n"
                                   "   \r\n"));
    const FileLayout layout = GetFileLayout(FileKind::Relationship);
    FieldSet fields;
    int32_t line = 0;

    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::ValidData);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(NamedValuesOf(fields),
              (NamedValues{{"Item", "jsmith"}, {"Related To", "Sales Staff"}}));

    // A directive is returned to the caller as its trimmed, upper-cased word and is not parsed
    // against the layout.
    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::Directive);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(NamedValuesOf(fields), Message("GROUP_HAS_USERS"));

    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::ValidData);
    EXPECT_EQ(line, 6);
    EXPECT_EQ(fields.Value("Also Related~1"), "jsmith");

    // An invalid line does not end the reading; the next call goes on with the line after it.
    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::InvalidData);
    EXPECT_EQ(line, 7);
    EXPECT_EQ(NamedValuesOf(fields),
              Message("Field 'Related To' is not optional - a value must be supplied."));

    // The trailing comment and the line of spaces are both counted before the end is found, and
    // the fields of the failed line are cleared.
    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::EndOfFile);
    EXPECT_EQ(line, 9);
    EXPECT_EQ(fields.Count(), 0u);
    // Asking again at the end must neither fail nor move the counter.
    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::EndOfFile);
    EXPECT_EQ(line, 9);
}

TEST(ReadDataLineTest, ALineLongerThanAnyValidLineIsInvalidWhateverItHolds) {
    TempFolder folder;
    DataFile file(folder.WriteFile("groups.txt",
                                   "## " + std::string(kMaxLineBytes, 'x') + "\r\nAdmins, x\r\n"));
    FieldSet fields;
    int32_t line = 0;
    const FileLayout layout = GetFileLayout(FileKind::Group);
    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::InvalidData);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(NamedValuesOf(fields), Message(LineTooLongMessage().c_str()));
    EXPECT_EQ(ReadDataLine(file, layout, fields, line), ReadResult::ValidData);
    EXPECT_EQ(line, 2);
}

// The counter still reaches 3, although no line was handed to the caller.
TEST(ReadDataLineTest, FileOfCommentsAndBlanksEndsAtOnce) {
    TempFolder folder;
    DataFile file(folder.WriteFile("groups.txt", "## one\r\n\r\n## three, with comma\r\n"));
    FieldSet fields;
    int32_t line = 0;
    EXPECT_EQ(ReadDataLine(file, GetFileLayout(FileKind::Group), fields, line),
              ReadResult::EndOfFile);
    EXPECT_EQ(line, 3);
}

}  // namespace
}  // namespace orvenda

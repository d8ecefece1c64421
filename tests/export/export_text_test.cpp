#include "program/export/export_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/datafiles/line_reader.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The data lines of `text` (CRLF-ended), without comments and directives.
std::vector<std::string> DataLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CRLF in " << text;
        if (end == std::string::npos) break;
        const std::string line = text.substr(start, end - start);
        if (!line.starts_with("#")) lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

struct ValueRow {
    const char* name;
    std::string value;
};

// Each value as a user's name and as its full name: the reader gives back exactly the value.
const ValueRow kValueRows[] = {
    {"Plain", "jsmith"},       {"SpacesAtBothEnds", "  lead "}, {"QuotesAroundIt", "\"quoted\""},
    {"ALoneQuote", "\""},      {"TwoQuotes", "\"\""},           {"AHashFirst", "#anna"},
    {"TwoHashesFirst", "##x"}, {"SpacesInside", "John Smith"},  {"ATab", "\tx"},
};

class ExportedValueTest : public ::testing::TestWithParam<ValueRow> {};

TEST_P(ExportedValueTest, ReadsBackAsItWas) {
    const std::string& value = GetParam().value;
    TargetAccounts accounts;
    accounts.users.push_back({value, {value, "", "", "", "", value}});
    const ExportText text = ExportTextOf(accounts);
    ASSERT_TRUE(text.leftOut.empty());
    const std::vector<std::string> lines = DataLines(text.users);
    ASSERT_EQ(lines.size(), 1u) << text.users;
    FieldSet fields;
    ASSERT_TRUE(ParseFields(lines[0], GetFileLayout(FileKind::User), fields)) << lines[0];
    EXPECT_EQ(fields.Value("Name"), value) << lines[0];
    EXPECT_EQ(fields.Value("FullName"), value) << lines[0];
    EXPECT_EQ(fields.Value("Profile"), value) << lines[0];
    EXPECT_EQ(fields.Value("UserDesc"), "");
}

INSTANTIATE_TEST_SUITE_P(ExportText, ExportedValueTest, ::testing::ValuesIn(kValueRows),
                         testing::RowName());

// A comma or a line break cannot be carried: the account (or the one membership) is left out,
// said in `leftOut` and as a comment in its file, and the rest is exported.
TEST(ExportTextTest, LeavesOutWhatADataFileCannotHold) {
    TargetAccounts accounts;
    accounts.users = {{"ok", {}}, {"bad", {"Smith, John"}}, {"two\nlines", {}}};
    accounts.globalGroups = {{"Sales", "", true, {"ok", "a,b"}, ""}};
    const ExportText text = ExportTextOf(accounts);
    EXPECT_THAT(DataLines(text.users), ElementsAre("ok,,,,,,"));
    EXPECT_THAT(DataLines(text.relationships), ElementsAre("Sales,ok"));
    EXPECT_EQ(text.userCount, 1);
    EXPECT_EQ(text.membershipCount, 1);
    EXPECT_THAT(text.leftOut,
                ElementsAre("Left out user 'bad': 'Smith, John' holds a comma, which a data file "
                            "cannot hold.",
                            "Left out user 'two lines': 'two lines' holds a line break, which a "
                            "data file cannot hold.",
                            "Left out the membership of 'a,b' in global group 'Sales': 'a,b' holds "
                            "a comma, which a data file cannot hold."));
    EXPECT_THAT(text.users, HasSubstr("\r\n## Left out user 'bad': "));
    EXPECT_THAT(text.relationships, HasSubstr("\r\n## Left out the membership of 'a,b'"));
}

// Members a target does not list are said to be missing, not dropped; a built-in group that is
// not exported still carries the memberships of the accounts that are; a long list of members
// is cut into lines.
TEST(ExportTextTest, MembershipsOfEveryGroup) {
    TargetAccounts accounts;
    ExportedGroup many{"Staff", "", true, {}, ""};
    for (int i = 1; i <= 150; ++i)
        many.members.push_back(std::string("u").append(std::to_string(i)));
    accounts.globalGroups = {many};
    accounts.localGroups = {{"Administrators", "", false, {"jsmith"}, ""},
                            {"Printers", "Print queue", true, {}, "The request is not supported."},
                            {"Users", "", false, {}, "The request is not supported."},
                            {"Guests", "", false, {}, "The request is not supported."}};
    const ExportText text = ExportTextOf(accounts);
    EXPECT_EQ(text.groups, "#GLOBAL\r\nStaff,\r\n#LOCAL\r\nPrinters,Print queue\r\n");
    const std::vector<std::string> lines = DataLines(text.relationships);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("Staff,u1,u2,")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(",u100")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Staff,u101,")) << lines[1];
    EXPECT_EQ(lines[2], "Administrators,jsmith");
    EXPECT_EQ(text.membershipCount, 151);
    EXPECT_EQ(text.localGroupCount, 1);
    EXPECT_THAT(text.relationships,
                HasSubstr("\r\n## Left out the members of local group 'Printers': the target "
                          "does not list them (The request is not supported.). Add them by "
                          "hand.\r\n"));
    EXPECT_THAT(text.relationships,
                HasSubstr("\r\n## Left out the members of the built-in local groups 'Users', "
                          "'Guests': the target does not list them (The request is not "
                          "supported.). Add the members of your own by hand.\r\n"));
    EXPECT_THAT(text.leftOut, ::testing::SizeIs(2));
}

}  // namespace
}  // namespace orvenda

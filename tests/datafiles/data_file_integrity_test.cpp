// Whole runs against data files that would make a run touch the wrong account or load what
// was never checked: names the library would have to cut, NUL bytes, files changed between
// the check and the load, and files that are not files at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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
using testing::GlobalGroupExists;
using testing::GlobalGroupsOf;
using ::testing::HasSubstr;
using testing::IndentedLine;
using testing::LogHeader;
using testing::MaskedLog;
using testing::ReadFileBytes;
using testing::RowName;
using testing::RunTest;
using testing::TimedLine;

// One text serves names, comments and other fields alike, so the tests tell the cases apart by
// what stands before it in the log.
constexpr const char* kTooLong =
    "A name, comment or other text of this item is longer than 255 characters; shorten it in "
    "the data file.";

// Repeats a whole string, which the std::string constructor cannot do: it repeats a single char,
// and the letter used below takes two.
std::string Repeat(std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
}

class NameIntegrityTest : public RunTest {};

TEST_F(NameIntegrityTest, ANameOf255MultibyteCharactersIsCreatedWhole) {
    // That is 510 bytes for 255 characters, so the bound must be counted in characters. A count in
    // bytes would refuse this name, or cut it in the middle of the 128th letter.
    const std::string name = Repeat("\xC3\xA9", 255);  // é, two bytes each
    const auto groups = data.WriteFile("groups.txt", name + ", wide\r\n");
    EXPECT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Completed);
    EXPECT_EQ(GlobalGroupComment(name), "wide");
    // A name one letter shorter must not exist, or the name was cut on its way to the target.
    EXPECT_FALSE(GlobalGroupExists(Repeat("\xC3\xA9", 254)));
}

// Names and comments one character past the bound, and far past it, where the first 255
// characters name an existing group: each line is rejected against its own number and that
// group is neither updated nor deleted.
TEST_F(NameIntegrityTest, NamesAndCommentsPastTheBoundAreRefusedAndThePrefixAccountUntouched) {
    // Exactly at the bound, so this group can be created, and it is what both longer names would
    // turn into if they were cut to 255 characters.
    const std::string prefix(255, 'g');
    const std::string name256 = prefix + "x";
    const std::string name1000 = prefix + std::string(745, 'x');
    const auto original = data.WriteFile("original.txt", prefix + ", original\r\n");
    ASSERT_EQ(Run(original, "", "", kActionAddIgnoreExisting), RunResult::Completed);

    const auto update =
        data.WriteFile("update.txt", name256 + ", new\r\n" + name1000 + ", new\r\n" + prefix +
                                         ", " + std::string(256, 'c') + "\r\n" + prefix + ", " +
                                         std::string(1000, 'c') + "\r\n");
    EXPECT_EQ(Run(update, "", "", kActionAddUpdateExisting), RunResult::Rejected);
    // With a valid name the group is found and its update is what fails, so the message names the
    // group. A name that is too long fails earlier, as an add.
    const std::string refusedUpdate =
        "Failed to update group '" + prefix + "' in the target SAM database: " + kTooLong;
    // The whole log is compared, to show that a refused line does not end the run: all four are
    // tried, and each error is followed by its own line number.
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Action: Add (update existing)") +
                  TimedLine("Pre-processing " + update) + TargetLines() +
                  TimedLine("Loading " + update) +
                  TimedLine(std::string("Add Group failed: ") + kTooLong) +
                  IndentedLine("The above error(s) occurred on line 1") +
                  TimedLine(std::string("Add Group failed: ") + kTooLong) +
                  IndentedLine("The above error(s) occurred on line 2") + TimedLine(refusedUpdate) +
                  IndentedLine("The above error(s) occurred on line 3") + TimedLine(refusedUpdate) +
                  IndentedLine("The above error(s) occurred on line 4"));
    // The group has kept its first comment, so neither a cut name nor a cut comment reached it.
    EXPECT_EQ(GlobalGroupComment(prefix), "original");

    const auto removal = data.WriteFile("delete.txt", name256 + ",\r\n" + name1000 + ",\r\n");
    // Deleting is the costlier mistake: a name cut to 255 characters would remove the existing
    // group.
    EXPECT_EQ(Run(removal, "", "", kActionDelete), RunResult::Rejected);
    EXPECT_THAT(ReadFileBytes(gsLogFile),
                HasSubstr(std::string("Remove Group failed: ") + kTooLong));
    EXPECT_EQ(GlobalGroupComment(prefix), "original");
}

TEST_F(NameIntegrityTest, AUserFieldPastTheBoundCreatesNoUser) {
    // The full name has 256 characters. The user is refused as a whole, not created with a
    // shortened field, and the next line still loads.
    const auto users = data.WriteFile(
        "users.txt", "jsmith, " + std::string(256, 'f') + ",,,,,\r\nmbrown,,,,,,\r\n");
    EXPECT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Rejected);
    EXPECT_THAT(ReadFileBytes(gsLogFile),
                HasSubstr("Failed to create user 'jsmith' in the target SAM database: " +
                          std::string(kTooLong)));
    EXPECT_FALSE(FindUser("jsmith"));
    EXPECT_TRUE(FindUser("mbrown"));
}

struct NulCase {
    const char* name;
    FileKind kind;
    // A std::string, because a C string would end at the NUL that each row is about.
    std::string content;
    int32_t action;
};

// The lengths are given by hand because a constructor without one would stop at the NUL. They
// count it as one byte: "victim", NUL, "notreally", the comma and the line end make 6 + 1 + 9 + 1
// + 2 = 19. A changed text needs a new length.
const NulCase kNulCases[] = {
    {"DeleteOfAGroup", FileKind::Group, std::string("victim\0notreally,\r\n", 19), kActionDelete},
    {"AddOfAUser", FileKind::User, std::string("jsm\0ith,,,,,,\r\n", 15), kActionAddIgnoreExisting},
    {"DeleteOfAMembership", FileKind::Relationship,
     std::string("admin\0istrator, Domain Admins\r\n", 32), kActionDelete},
};

class NulNameTest : public RunTest, public ::testing::WithParamInterface<NulCase> {};

// A NUL would end the name at "victim", "jsm" or "admin": the run stops before the target is
// touched.
TEST_P(NulNameTest, ALineWithANulStopsTheRunInPreprocessing) {
    const NulCase& row = GetParam();
    // The accounts that the shortened names would hit are made first: the group and the membership
    // that a delete would remove. "jsm" is left out, since there the harm would be a new user.
    const auto groups = data.WriteFile("groups.txt", "victim, keep\r\n");
    const auto users = data.WriteFile("users.txt", "admin,,,,,,\r\n");
    const auto rel = data.WriteFile("rel.txt", "admin, Domain Admins\r\n");
    ASSERT_EQ(Run(groups, users, rel, kActionAddIgnoreExisting), RunResult::Completed);

    DataFileNames files;
    // The kinds count from 1 and the array from 0, so groups go to slot 0, users to 1 and
    // relationships to 2. The other two slots stay empty, which means no file of that kind.
    files[static_cast<std::size_t>(row.kind) - 1] = data.WriteFile("nul.txt", row.content);
    EXPECT_EQ(RunDataLoad(files[0], files[1], files[2], row.action, kPasswordRandom, true),
              RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Errors encountered during pre-processing.");
    EXPECT_THAT(ReadFileBytes(gsLogFile),
                HasSubstr("Line 1: Invalid data - the line holds a NUL character (byte 0), "
                          "which no name or value may contain."));
    EXPECT_EQ(GlobalGroupComment("victim"), "keep");
    EXPECT_FALSE(FindUser("jsm"));
    EXPECT_THAT(GlobalGroupsOf("admin"), Contains("Domain Admins"));
    // Random passwords were asked for, so a missing password file is one more sign that no user
    // was loaded.
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf("UserPass.txt")));
}

INSTANTIATE_TEST_SUITE_P(Lines, NulNameTest, ::testing::ValuesIn(kNulCases), RowName());

class CheckedContentTest : public RunTest {};

// The content that passes the check; the change cases below are variations of it.
constexpr const char* kTwoUsers = "jsmith,,,,,,\r\nmbrown,,,,,,\r\n";

// Numbers the users from 1, so that the first and the last of them can be looked up by name.
std::string ManyUsers(int count) {
    std::string users;
    for (int i = 1; i <= count; ++i) users += "extra" + std::to_string(i) + ",,,,,,\r\n";
    return users;
}

struct ChangeCase {
    const char* name;
    std::string changedTo;
};

// Each row defeats a simpler test for change: the truncated and appended files still begin with
// checked lines, the rewritten one has the same size, and the last is a different file under the
// same name.
const ChangeCase kChangeCases[] = {
    {"Truncated", "jsmith,,,,,,\r\n"},
    {"AppendedADirective", std::string(kTwoUsers) + "#LOCAL\r\n"},
    {"Appended300Users", kTwoUsers + ManyUsers(300)},
    {"RewrittenAtTheSameSize", "jsmitX,,,,,,\r\nmbrowX,,,,,,\r\n"},
    {"ReplacedByAnotherFile", ManyUsers(302)},
};

class FileChangedAfterTheCheckTest : public RunTest,
                                     public ::testing::WithParamInterface<ChangeCase> {};

// The file changes while the operator reads "at least 2 change(s)": the run stops before the
// file's first line, and loads nothing that was not checked.
TEST_P(FileChangedAfterTheCheckTest, StopsBeforeAnyLineOfTheChangedFile) {
    const auto groups = data.WriteFile("groups.txt", "Sales,\r\n");
    const auto users = data.WriteFile("users.txt", kTwoUsers);
    // The confirmation is the next message, shown after the files were checked and before they are
    // loaded, so the change falls exactly between the two.
    window.WhileNextMessageShows([&] {
        if (std::string(GetParam().name) == "ReplacedByAnotherFile") {
            const auto other = data.WriteFile("other.txt", GetParam().changedTo);
            // The rename puts a different file at the checked path, whereas the other rows write
            // to that path directly.
            std::filesystem::rename(other, users);
        } else {
            data.WriteFile("users.txt", GetParam().changedTo);
        }
    });
    EXPECT_EQ(Run(groups, users, "", kActionAddIgnoreExisting), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Data file '" + users +
                               "' has changed since it was checked; the load stopped before any "
                               "line that was not checked. Check the files again and start a "
                               "new run.");
    // Groups load before users, so the stop comes after work that is already done, and that work
    // is not undone.
    EXPECT_TRUE(GlobalGroupExists("Sales")) << "the unchanged group file was loaded";
    // Covers users from the checked content, one from the rewritten file, and the first and last
    // of the added ones. Even "jsmith", whose line is unchanged in several rows, must not be
    // loaded.
    for (const char* user : {"jsmith", "mbrown", "jsmitX", "extra1", "extra300"}) {
        EXPECT_FALSE(FindUser(user)) << user;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FileChangedAfterTheCheckTest, ::testing::ValuesIn(kChangeCases),
                         RowName());

TEST_F(CheckedContentTest, AFileTouchedButNotChangedLoads) {
    const auto users = data.WriteFile("users.txt", kTwoUsers);
    // Writes the same bytes again. The content decides, so a file that was merely saved once more
    // is no reason to stop.
    window.WhileNextMessageShows([&] { data.WriteFile("users.txt", kTwoUsers); });
    EXPECT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Completed);
    EXPECT_TRUE(FindUser("mbrown"));
}

// Neither may hang the run or fill its memory; each is named in the reason the run stopped.
TEST_F(CheckedContentTest, AFifoOrADeviceAsADataFileStopsTheRunInPreprocessing) {
    const std::string fifo = data.PathOf("users.fifo");
    // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a run that
    // simply opened it would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The device never reaches an end of file and holds no line breaks, so reading a line from it
    // would go on without end.
    const std::pair<std::string, std::string> cases[] = {{fifo, "a FIFO"},
                                                         {"/dev/zero", "a device"}};
    for (const auto& [path, kind] : cases) {
        EXPECT_EQ(RunDataLoad("", path, "", kActionAddIgnoreExisting, kPasswordNone, true),
                  RunResult::Stopped);
        EXPECT_EQ(gsLastError, "Data file '" + path + "' is " + kind +
                                   ", not a regular file. Name a text file.");
        // The file is named in the log before it is looked at, so the log shows where the run
        // stopped; the reason itself is in the last error.
        EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Add (ignore existing)") +
                                            TimedLine("Pre-processing " + path));
    }
}

}  // namespace
}  // namespace orvenda

/*
 * Runs MakePassword and PasswordFile against real files in a temporary program folder and compares
 * the bytes of UserPass.txt. MakePassword follows the policy in the global glPasswordOption; under
 * the random policy it also adds a line to the PasswordFile it is given, and TakeBackLastLine can
 * remove that line again. Several tests build PasswordFile objects in a row on one folder, because
 * what the constructor does depends on what it finds there: nothing, an earlier run's file or
 * something that is not a regular file.
 */
#include "program/datafiles/passwords.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <vector>

#include "program/run/run_state.h"
#include "tests/support/impostor_file.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_error_text.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::ImpostorFile;
using testing::ImpostorFiles;
using testing::ReadFileBytes;
using testing::RowName;
using testing::RunErrorText;
using testing::TempFolder;
using testing::TempProgramFolder;

// The user column is 14 bytes wide: "User" and ten spaces, as in the data lines below it.
constexpr const char* kHeading = "User          Password\r\n----          --------\r\n";

class PasswordsTest : public ::testing::Test {
  protected:
    // The policy is global and outlives the test, so it is put back here, where a failed assertion
    // cannot skip it.
    ~PasswordsTest() override { glPasswordOption = 0; }

    TempProgramFolder folder;
    std::string filePath = folder.PathOf("UserPass.txt");
};

TEST_F(PasswordsTest, NoneAndUserNamePoliciesWriteNothing) {
    PasswordFile file;
    glPasswordOption = kPasswordNone;
    EXPECT_EQ(MakePassword("JSmith", &file), "");
    glPasswordOption = kPasswordUserName;
    EXPECT_EQ(MakePassword("JSmith", &file), "JSmith");
    glPasswordOption = 0;
    EXPECT_EQ(MakePassword("JSmith", &file), "");
    EXPECT_EQ(ReadFileBytes(filePath), kHeading);
}

TEST_F(PasswordsTest, RandomPasswordIsTheLowerCasePrefixAndANumber) {
    glPasswordOption = kPasswordRandom;
    PasswordFile file;
    struct Case {
        const char* name;
        const char* prefix;
    };
    // The prefix is at most five characters, not bytes: the two-byte first letter of the last name
    // is lower-cased and counts as one, which makes six bytes.
    const Case cases[] = {
        {"Bob", "bob"}, {"JSMITHSON", "jsmit"}, {"\xc3\x96lafsson", "\xc3\xb6lafs"}};
    std::string expectedFile = kHeading;
    for (const Case& row : cases) {
        const std::string password = MakePassword(row.name, &file);
        EXPECT_TRUE(
            std::regex_match(password, std::regex(std::string(row.prefix) + "[1-9][0-9]{2}")))
            << password;
        // Padding counts bytes: the last name has 9 and gets 5 spaces. The subtraction is
        // unsigned, so a name in the table must not exceed 14 bytes.
        expectedFile += std::string(row.name) +
                        std::string(14 - std::string(row.name).size(), ' ') + password + "\r\n";
    }
    EXPECT_EQ(ReadFileBytes(filePath), expectedFile);
}

TEST_F(PasswordsTest, RandomNumbersStayWithinTheirRangeAndVary) {
    glPasswordOption = kPasswordRandom;
    std::set<int> numbers;
    // With a null file the password is made and written nowhere. "ab" is shorter than the prefix
    // limit, so the number starts at index 2.
    for (int i = 0; i < 5000; ++i) numbers.insert(std::stoi(MakePassword("ab", nullptr).substr(2)));
    EXPECT_GE(*numbers.begin(), 100);
    EXPECT_LE(*numbers.rbegin(), 998);
    // Even draws would miss about 899 * e^(-5000/899), some 3 or 4 numbers, so falling to 800
    // means a poor spread, not bad luck.
    EXPECT_GT(numbers.size(), 800u) << "5000 draws should reach most of the 899 numbers";
}

TEST_F(PasswordsTest, LongNamesKeepASpaceBeforeThePassword) {
    PasswordFile file;
    // A name that fills the 14-byte column exactly is padded to the next multiple, 28; with no
    // padding it would run into the password.
    file.WriteLine("fourteen-chars", "pw");
    file.WriteLine("four", "pw");
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "fourteen-chars" +
                                           std::string(14, ' ') + "pw\r\n" + "four" +
                                           std::string(10, ' ') + "pw\r\n");
}

TEST_F(PasswordsTest, ALineTakenBackLeavesNoTraceAndTheNextFollowsTheLastKeptOne) {
    PasswordFile file;
    file.WriteLine("created", "creat123");
    file.WriteLine("refused", "refus456");
    file.TakeBackLastLine();
    file.TakeBackLastLine();  // no line of its own left: the kept one stays
    // This line has 23 bytes and the refused one had 24, so writing over the old line without
    // cutting the file would leave a stray byte.
    file.WriteLine("next", "next789");
    EXPECT_EQ(ReadFileBytes(filePath),
              std::string(kHeading) + "created       creat123\r\n" + "next          next789\r\n");
}

TEST_F(PasswordsTest, AResumedRunAppendsToTheFileItFinds) {
    PasswordFile(PasswordFile::Start::Append).WriteLine("first", "first123");
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "first         first123\r\n")
        << "no file to go on with: a fresh one";
    PasswordFile(PasswordFile::Start::Append).WriteLine("second", "secon456");
    EXPECT_EQ(ReadFileBytes(filePath),
              std::string(kHeading) + "first         first123\r\n" + "second        secon456\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a copy was kept aside";
}

// The interrupted load may have been killed during the add of its last line's user: the
// resumed load gives that user the same password and keeps the line, made or found made.
TEST_F(PasswordsTest, TheInterruptedLoadsLastLineServesItsUserOnce) {
    {
        PasswordFile first;
        first.WriteLine("alice", "alice123");
        first.WriteLine("bob", "bob456");
    }
    glPasswordOption = kPasswordRandom;
    PasswordFile resumed(PasswordFile::Start::Append);
    const std::string firstPart = ReadFileBytes(filePath);
    const auto lineAdded = [&] { return ReadFileBytes(filePath).substr(firstPart.size()); };
    // alice's line is not the last one, so it is not reused. Going through her first also shows
    // that bob's line stays remembered while another comes and goes.
    MakePassword("alice", &resumed);
    EXPECT_TRUE(lineAdded().starts_with("alice ")) << "alice gets a line of her own";
    resumed.TakeBackLastLine();  // alice was made in the first part
    EXPECT_EQ(MakePassword("bob", &resumed), "bob456");
    EXPECT_EQ(lineAdded(), "");
    resumed.TakeBackLastLine();  // bob, made before the kill, keeps the line
    MakePassword("bob", &resumed);
    EXPECT_TRUE(lineAdded().starts_with("bob ")) << "the line is taken over once only";
    resumed.TakeBackLastLine();
    EXPECT_EQ(ReadFileBytes(filePath), firstPart);
}

// Permission bits of the entry itself: lstat does not follow a symbolic link. A path that cannot
// be examined gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(PasswordsTest, KeepsAnEarlierFileUnderItsDateAndOnlyItsOwnerMayReadEither) {
    folder.WriteFile("UserPass.txt", "old secrets\r\n");
    std::filesystem::permissions(filePath, std::filesystem::perms(0644));
    const auto lastChange = std::filesystem::last_write_time(filePath);
    // With no mask in force, the 0600 below has to come from the program's own calls. The mask
    // belongs to the whole process, so it is restored after the block.
    const mode_t previousMask = ::umask(0);
    {
        PasswordFile file;
        EXPECT_EQ(file.path(), filePath);
    }
    ::umask(previousMask);
    EXPECT_EQ(ModeOf(filePath), 0600u);
    EXPECT_EQ(ReadFileBytes(filePath), kHeading);

    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "UserPass.txt") kept.push_back(name);
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0], std::regex("UserPass-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt")))
        << kept[0];
    const std::string keptPath = folder.PathOf(kept[0]);
    EXPECT_EQ(ReadFileBytes(keptPath), "old secrets\r\n");
    EXPECT_EQ(ModeOf(keptPath), 0600u);
    EXPECT_EQ(std::filesystem::last_write_time(keptPath), lastChange);
}

TEST_F(PasswordsTest, EveryEarlierFileIsKeptEvenWithinOneSecond) {
    for (int run = 1; run <= 3; ++run) {
        PasswordFile file;
        file.WriteLine("run" + std::to_string(run), "pw");
    }
    int files = 0;
    // A set, so files with the same text count once: three entries mean that the lines of run1,
    // run2 and run3 all survived.
    std::set<std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
        contents.insert(ReadFileBytes(entry.path().string()));
    }
    EXPECT_EQ(files, 3);
    EXPECT_EQ(contents.size(), 3u) << "a run's passwords were overwritten";
}

class PasswordFileImpostorTest : public PasswordsTest,
                                 public ::testing::WithParamInterface<ImpostorFile> {
  protected:
    // A folder of its own for the victim, so that the impostor is the one entry expected in the
    // program folder.
    TempFolder elsewhere;
    std::string victim = elsewhere.WriteFile("precious.txt", "keep me\n");
};

TEST_P(PasswordFileImpostorTest, IsRefusedAndLeftAsItWas) {
    for (const auto start : {PasswordFile::Start::Fresh, PasswordFile::Start::Append}) {
        GetParam().make(filePath, victim);
        const mode_t before = ModeOf(filePath);
        EXPECT_EQ(RunErrorText([start] { PasswordFile file(start); }),
                  "The password file '" + filePath + "' is " + GetParam().kind +
                      ", not a regular file. Remove it or move it away, then start again.");
        EXPECT_EQ(ModeOf(filePath), before);
        EXPECT_EQ(ReadFileBytes(victim), "keep me\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1);
        // Clears the name for the second start mode. A symbolic link is removed itself, not what
        // it points to, so `victim` is still there for the next pass.
        std::filesystem::remove_all(filePath);
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordFileImpostorTest, ::testing::ValuesIn(ImpostorFiles()),
                         RowName());

}  // namespace
}  // namespace orvenda

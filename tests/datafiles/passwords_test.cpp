#include "program/datafiles/passwords.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>

#include "program/run/run_state.h"
#include "tests/support/log_file.h"
#include "tests/support/run_error_text.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::ReadFileBytes;
using testing::RunErrorText;
using testing::TempProgramFolder;

constexpr const char* kHeading = "User          Password\r\n----          --------\r\n";

class PasswordsTest : public ::testing::Test {
  protected:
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
    const Case cases[] = {
        {"Bob", "bob"}, {"JSMITHSON", "jsmit"}, {"\xc3\x96lafsson", "\xc3\xb6lafs"}};
    std::string expectedFile = kHeading;
    for (const Case& row : cases) {
        const std::string password = MakePassword(row.name, &file);
        EXPECT_TRUE(
            std::regex_match(password, std::regex(std::string(row.prefix) + "[1-9][0-9]{2}")))
            << password;
        expectedFile += std::string(row.name) +
                        std::string(14 - std::string(row.name).size(), ' ') + password + "\r\n";
    }
    EXPECT_EQ(ReadFileBytes(filePath), expectedFile);
}

TEST_F(PasswordsTest, RandomNumbersStayWithinTheirRangeAndVary) {
    glPasswordOption = kPasswordRandom;
    std::set<int> numbers;
    for (int i = 0; i < 5000; ++i) numbers.insert(std::stoi(MakePassword("ab", nullptr).substr(2)));
    EXPECT_GE(*numbers.begin(), 100);
    EXPECT_LE(*numbers.rbegin(), 998);
    EXPECT_GT(numbers.size(), 800u) << "5000 draws should reach most of the 899 numbers";
}

TEST_F(PasswordsTest, LongNamesKeepASpaceBeforeThePassword) {
    PasswordFile file;
    file.WriteLine("fourteen-chars", "pw");
    file.WriteLine("four", "pw");
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "fourteen-chars" +
                                           std::string(14, ' ') + "pw\r\n" + "four" +
                                           std::string(10, ' ') + "pw\r\n");
}

TEST_F(PasswordsTest, ReplacesAnEarlierFileAndOnlyItsOwnerMayReadIt) {
    folder.WriteFile("UserPass.txt", "old secrets\r\n");
    std::filesystem::permissions(filePath, std::filesystem::perms(0644));
    const mode_t previousMask = ::umask(0);
    {
        PasswordFile file;
        EXPECT_EQ(file.path(), filePath);
    }
    ::umask(previousMask);
    struct stat info {};
    ASSERT_EQ(::stat(filePath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFileBytes(filePath), kHeading);
}

TEST_F(PasswordsTest, AFileThatCannotBeCreatedRaisesTheSystemReason) {
    std::filesystem::create_directory(filePath);
    EXPECT_EQ(RunErrorText([] { PasswordFile file; }),
              "Cannot replace the password file '" + filePath + "': Is a directory");
}

}  // namespace
}  // namespace orvenda

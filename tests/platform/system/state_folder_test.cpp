// Where a run's files go: the program folder when the operator can write it, else the
// operator's state folder, made private to the operator.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/system/program_folder.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace platform::system {
namespace {

using orvenda::testing::ScopedEnvironment;
using orvenda::testing::TempFolder;

class StateFolderTest : public ::testing::Test {
  protected:
    ~StateFolderTest() override {
        SetProgramFolderForTesting(std::nullopt);
        SetStateFolder(std::nullopt);
    }
    TempFolder home;
    ScopedEnvironment homeVariable{"HOME", home.path().c_str()};
    // A program folder that cannot be written: this user owns no such folder. (Root writes
    // any folder it can reach, so a missing one stands for one it cannot.)
    const std::string unwritable = home.PathOf("installed/lib/orvenda");
};

TEST_F(StateFolderTest, AWritableProgramFolderKeepsTheRunsFiles) {
    SetProgramFolderForTesting(home.path());
    EXPECT_EQ(StateFolder(), home.path());
    EXPECT_EQ(PrepareStateFolder(), home.path());
}

struct BaseRow {
    const char* name;
    std::optional<std::string> stateHome;  // XDG_STATE_HOME, below the home folder
    bool homeSet;
    const char* expected;  // below the home folder; empty for the program folder
};

const BaseRow kBaseRows[] = {
    {"StateHome", "/xdg-state", true, "/xdg-state/orvenda"},
    {"NoStateHomeMeansTheHomeFolders", std::nullopt, true, "/.local/state/orvenda"},
    // The base directory rules ignore a relative path.
    {"ARelativeStateHomeIsIgnored", "relative", true, "/.local/state/orvenda"},
    {"NoHomeAtAllLeavesTheProgramFolder", std::nullopt, false, ""},
};

class StateFolderBaseTest : public StateFolderTest,
                            public ::testing::WithParamInterface<BaseRow> {};

TEST_P(StateFolderBaseTest, AnUnwritableProgramFolderSendsThemToTheStateFolder) {
    const BaseRow& row = GetParam();
    SetProgramFolderForTesting(unwritable);
    const std::string stateHome = row.stateHome && row.stateHome->starts_with('/')
                                      ? home.path() + *row.stateHome
                                      : row.stateHome.value_or("");
    const ScopedEnvironment stateVariable("XDG_STATE_HOME",
                                          row.stateHome ? stateHome.c_str() : nullptr);
    const ScopedEnvironment homeVariableSet("HOME", row.homeSet ? home.path().c_str() : nullptr);
    EXPECT_EQ(StateFolder(), *row.expected ? home.path() + row.expected : unwritable);
}

INSTANTIATE_TEST_SUITE_P(Bases, StateFolderBaseTest, ::testing::ValuesIn(kBaseRows),
                         orvenda::testing::RowName());

TEST_F(StateFolderTest, AProgramFolderBelowUsrIsThePackagesEvenWhenWritable) {
    // /usr itself stands for the package's folder: root can write it, other users cannot, and
    // the answer must not depend on which.
    SetProgramFolderForTesting("/usr");
    const ScopedEnvironment stateVariable("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(StateFolder(), home.path() + "/.local/state/orvenda");
}

TEST_F(StateFolderTest, TheStateFolderIsMadePrivateWhateverTheUmask) {
    SetProgramFolderForTesting(unwritable);
    const ScopedEnvironment stateVariable("XDG_STATE_HOME", nullptr);
    const mode_t oldMask = ::umask(0);
    const std::string made = PrepareStateFolder();
    ::umask(oldMask);
    EXPECT_EQ(made, home.path() + "/.local/state/orvenda");
    for (const std::string& folder :
         {made, home.path() + "/.local/state", home.path() + "/.local"}) {
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all)
            << folder;
    }
    EXPECT_EQ(PrepareStateFolder(), made) << "a folder that exists is used as it is";
}

TEST_F(StateFolderTest, AChosenFolderWinsAndAFolderThatCannotBeMadeIsNamed) {
    SetProgramFolderForTesting(home.path());
    const std::string blocked = home.WriteFile("a-file", "") + "/logs";
    SetStateFolder(blocked);
    EXPECT_EQ(StateFolder(), blocked);
    try {
        PrepareStateFolder();
        ADD_FAILURE() << "a folder below a file was made";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOTDIR);
        EXPECT_NE(std::string(error.what()).find(blocked), std::string::npos) << error.what();
    }
    SetStateFolder(std::nullopt);
    EXPECT_EQ(StateFolder(), home.path());
}

}  // namespace
}  // namespace platform::system

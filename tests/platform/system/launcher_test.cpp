/*
 * Starts real programs through StartProgram and judges them by the files they leave in a folder
 * made for each test. StartProgram answers std::nullopt when the program started and a reason when
 * it did not. Because it does not wait for the program, the tests wait for a file with AppearsSoon
 * before they look at the results.
 */
#include "platform/system/launcher.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::system {
namespace {

// A fresh folder for the files the started programs leave.
class LauncherTest : public ::testing::Test {
  protected:
    LauncherTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvenda-launcher-XXXXXX").string();
        // mkdtemp replaces the six X characters inside `pattern` itself, so the string must be
        // writable and holds the real path afterwards.
        folder_ = mkdtemp(pattern.data()) == nullptr ? "" : pattern;
        EXPECT_FALSE(folder_.empty());
    }
    ~LauncherTest() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

    // Waits up to 10 s for a started program to leave `path`.
    static bool AppearsSoon(const std::string& path) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (std::filesystem::exists(path)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

  private:
    std::string folder_;
};

TEST_F(LauncherTest, PassesEachArgumentAsItIsWithoutAShell) {
    // The double space, semicolon, substitution, quotes and star would each be changed or acted on
    // if a shell parsed this text. The file "injected" would then appear.
    const std::string argument = "a  b; touch " + PathOf("injected") + " $(id) '\"*";
    const std::string written = PathOf("written");
    // The helper writes its first argument to the file its second names, in one rename.
    ASSERT_EQ(StartProgram({"sh", "-c", "printf %s \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\"",
                            "sh", argument, written}),
              std::nullopt);
    ASSERT_TRUE(AppearsSoon(written));
    EXPECT_EQ(Contents(written), argument);
    EXPECT_FALSE(std::filesystem::exists(PathOf("injected")));
}

TEST_F(LauncherTest, ReturnsWhileTheProgramRunsAndLeavesNoChildBehind) {
    const std::string release = PathOf("release");
    const std::string done = PathOf("done");
    // Runs until released (10 s at most), then says it is done.
    ASSERT_EQ(StartProgram({"sh", "-c",
                            "i=0; while [ ! -e \"$1\" ] && [ $i -lt 200 ]; do sleep 0.05; "
                            "i=$((i+1)); done; touch \"$2\"",
                            "sh", release, done}),
              std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(done)) << "StartProgram waited for the program";
    errno = 0;
    // With WNOHANG, waitpid gives 0 while a child is still running. Only -1 with ECHILD proves
    // that there is no child at all, running or ended.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the program is not a child of this process";

    // Creating this file ends the loop of the program, which until now could not have written
    // `done`.
    std::ofstream{release};
    EXPECT_TRUE(AppearsSoon(done));
}

// The reasons for a missing and for a non-executable program are the system's own texts for ENOENT
// and EACCES. An empty command has no system error, so its text is the launcher's.
struct FailureRow {
    const char* name;
    std::vector<std::string> command;
    const char* reason;
};

class LauncherFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(LauncherFailureTest, SaysWhyTheProgramDidNotStart) {
    EXPECT_EQ(StartProgram(GetParam().command), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LauncherFailureTest,
    ::testing::ValuesIn(std::vector<FailureRow>{
        {"Missing", {"orvenda-no-such-program", "x"}, "No such file or directory"},
        {"NotExecutable", {"/dev/null"}, "Permission denied"},
        {"Nothing", {}, "no program was named"},
    }),
    [](const ::testing::TestParamInfo<FailureRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace platform::system

// A data file named '-' is read from standard input: the run reads a private copy of it, which
// goes when the run ends, or stays while an interrupted load still needs it for --resume.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/batch_fixture.h"
#include "tests/batch/piped_program.h"
#include "tests/support/account_queries.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using testing::FindUser;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::PipedProgram;
using testing::ProgramResult;
using ::testing::SizeIs;
using testing::StandardOutput;

class StandardInputTest : public testing::BatchProgramTest {
  protected:
    // The copies of standard input in the state folder, the program's own.
    std::vector<std::string> CopiesLeft() const {
        std::vector<std::string> copies;
        const auto folder = std::filesystem::path(copy.PathOf("Orvenda.Log")).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("Orvenda.Stdin.")) copies.push_back(entry.path().string());
        }
        return copies;
    }
    // A load of 300 users from standard input, stopped by SIGTERM after its first hundred: the
    // copy it keeps.
    std::string InterruptedLoadsCopy() const {
        PipedProgram load(copy.program(), {"--yes", "--users", "-"}, StandardOutput::Captured,
                          LongUserFile(300));
        EXPECT_TRUE(load.WaitForError("Loading...\n")) << load.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        load.Signal(SIGTERM);
        EXPECT_EQ(load.Finish(), 3) << load.err();
        const std::vector<std::string> kept = CopiesLeft();
        EXPECT_THAT(kept, SizeIs(1));
        if (kept.empty()) return {};
        EXPECT_THAT(load.err(), HasSubstr("standard input is kept in '" + kept[0] + "'"));
        return kept[0];
    }
    ProgramResult Resume() const {
        return testing::RunProgram(copy.program(), {"--resume", "--yes", "--no-pause"});
    }
    ProgramResult RunWithInput(const std::vector<std::string>& arguments,
                               const std::string& input) const {
        return testing::RunProgram(copy.program(), arguments, StandardOutput::Captured, input);
    }
};

struct CommandRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* shown;  // part of standard output, showing that the piped lines were read
};

const CommandRow kCommandRows[] = {
    {"Check", {"--check", "--users", "-"}, ": 2 item(s)\n"},
    {"Preview", {"--preview", "--format=json", "--users", "-"}, "\"name\": \"mbrown\""},
    {"Load", {"--yes", "--no-pause", "--users", "-"}, "Data load completed successfully.\n"},
};

class StandardInputCommandTest : public StandardInputTest,
                                 public ::testing::WithParamInterface<CommandRow> {};

TEST_P(StandardInputCommandTest, ReadsThePipedLinesAndLeavesNoCopy) {
    const std::string lines =
        data.WriteFile("piped.txt", "jsmith,John Smith,,,,,\r\nmbrown,,,,,,\r\n");
    const ProgramResult run = RunWithInput(GetParam().arguments, lines);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(GetParam().shown));
    EXPECT_THAT(CopiesLeft(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(StandardInput, StandardInputCommandTest, ::testing::ValuesIn(kCommandRows),
                         testing::RowName());

TEST_F(StandardInputTest, ItsFailedLinesAreNamedAsGrepNamesThem) {
    const std::string lines = data.WriteFile("piped.txt", "jsmith,John Smith,,,,,\r\n,,\r\n");
    const ProgramResult run = RunWithInput({"--yes", "--no-pause", "--users", "-"}, lines);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("\n(standard input):2: Too few fields.\n"));
    const auto jsmith = FindUser("jsmith");
    ASSERT_TRUE(jsmith);
    EXPECT_EQ(jsmith->fullName, "John Smith");
    EXPECT_THAT(CopiesLeft(), IsEmpty());
}

// The interrupted load's journal names the copy, which --resume reads again; it goes once the
// load is finished.
TEST_F(StandardInputTest, AnInterruptedLoadKeepsItsCopyUntilResumed) {
    ASSERT_FALSE(InterruptedLoadsCopy().empty());
    EXPECT_FALSE(FindUser("user300"));

    const ProgramResult resumed = Resume();
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(FindUser("user300"));
    EXPECT_THAT(CopiesLeft(), IsEmpty());
}

// Standard input cannot be read again: without its copy the load cannot be finished.
TEST_F(StandardInputTest, AResumeWhoseCopyIsGoneIsRefusedWithWhatToDo) {
    const std::string kept = InterruptedLoadsCopy();
    ASSERT_FALSE(kept.empty());
    std::filesystem::remove(kept);

    const ProgramResult resumed = Resume();
    EXPECT_EQ(resumed.status, 1) << resumed.err;
    EXPECT_EQ(resumed.err,
              "orvenda: the interrupted load read its user file from standard "
              "input, and the copy of it, '" +
                  kept +
                  "', is gone, so --resume cannot finish it. Load the lines it had "
                  "not loaded (the run log says where it stopped) as a new run.\n");
    EXPECT_FALSE(FindUser("user300"));
}

TEST_F(StandardInputTest, AnEmptyStandardInputStopsTheRunAndLeavesNoCopy) {
    const ProgramResult run = RunWithInput({"--yes", "--users", "-"}, "/dev/null");
    EXPECT_EQ(run.status, 1) << "no data line at all stops the run: " << run.err;
    EXPECT_THAT(CopiesLeft(), IsEmpty());
}

}  // namespace
}  // namespace orvenda

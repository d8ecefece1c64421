// A batch load tells of each failed line on standard error as it happens, in the run log's
// words, "FILE:LINE: ..."; --verbose adds each account it changed, --quiet keeps only the
// outcome. Standard output and the run log are the same whatever is said.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/batch_fixture.h"
#include "tests/batch/piped_program.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramResult;

struct VerbosityRow {
    const char* name;
    std::vector<std::string> options;
    bool changesSaid;
    bool phasesSaid;  // the phases, the failed lines and the summary
};

// Each row holds the options to add and what standard error must then say; standard output and the
// log are checked outside the rows, so they must match under every verbosity.
const VerbosityRow kVerbosityRows[] = {
    {"Normal", {}, false, true},
    {"Verbose", {"--verbose"}, true, true},
    {"Quiet", {"--quiet"}, false, false},
};

class FailedLinesTest : public testing::BatchProgramTest,
                        public ::testing::WithParamInterface<VerbosityRow> {};

TEST_P(FailedLinesTest, AreToldAsTheyHappen) {
    // The single group line loads without error, which is why the closing message names reject
    // files for users and relationships but none for groups.
    const std::string groups = data.WriteFile("groups.txt", "Sales,Sales people\r\n");
    const std::string users = data.WriteFile("users.txt", "jsmith,John Smith,,,,,\r\n,,\r\n");
    const std::string relationships =
        data.WriteFile("relationships.txt", "jsmith,Nowhere\r\njsmith,Sales\r\n");
    std::vector<std::string> arguments = {
        "--yes",   "--no-pause", "--groups",        groups,
        "--users", users,        "--relationships", relationships};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const ProgramResult run = testing::RunProgram(copy.program(), arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "Data load complete. One or more items were invalid or rejected.\n\nSee " +
                           copy.PathOf("Orvenda.Log") +
                           " for details.\nInvalid or rejected lines, to fix and load again: '" +
                           copy.PathOf("Orvenda.Rejects.Users.txt") + "', '" +
                           copy.PathOf("Orvenda.Rejects.Relationships.txt") + "'\n");
    EXPECT_THAT(Log(), HasSubstr("Line 2: Too few fields."));

    const std::string invalid = users + ":2: Too few fields.\n";
    const std::string rejected = relationships +
                                 ":1: Failed to add user 'jsmith' to global group 'Nowhere' : "
                                 "The group name could not be found.\n";
    // Load order sets the order here: groups, users, then relationships, and by line within each.
    // Verbose gives five lines, three changes and two failures; the others expect just the two
    // failures.
    const std::string told =
        GetParam().changesSaid ? groups + ":1: Sales: created\n" + users + ":1: jsmith: created\n" +
                                     invalid + rejected + relationships + ":2: jsmith: created\n"
                               : invalid + rejected;
    const auto loading = run.err.find("Loading...\n");
    const auto summary = run.err.find("File           Lines");
    // Quiet leaves neither marker to cut the text at, so this case is settled here and returns
    // before the slicing below.
    if (!GetParam().phasesSaid) {
        EXPECT_EQ(loading, std::string::npos) << run.err;
        EXPECT_EQ(summary, std::string::npos) << run.err;
        EXPECT_THAT(run.err, Not(HasSubstr(users + ":"))) << run.err;
        return;
    }
    ASSERT_NE(loading, std::string::npos) << run.err;
    ASSERT_NE(summary, std::string::npos) << run.err;
    // The slice runs from just past the loading line up to the table's heading, and comparing it
    // whole also catches a repeated, misplaced or extra line.
    const std::size_t from = loading + std::string("Loading...\n").size();
    EXPECT_EQ(run.err.substr(from, summary - from), told);
}

INSTANTIATE_TEST_SUITE_P(BatchRun, FailedLinesTest, ::testing::ValuesIn(kVerbosityRows),
                         testing::RowName());

}  // namespace
}  // namespace orvenda

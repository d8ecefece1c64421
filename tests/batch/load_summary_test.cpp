/*
 * Compares SummaryTable's whole text for small hand-made tallies, which pins column widths,
 * rounding and wording together. File names and tallies pair up by position, groups, users,
 * relationships, and an empty name leaves its row out. Tally sets finished counts at once, while
 * Count adds one line at a time.
 */
#include "program/batch/load_summary.h"

#include <gtest/gtest.h>

namespace orvenda::batch {
namespace {

// The line total is the sum of the five outcomes, so a tally made here has no line without a
// column.
LoadTally Tally(int32_t created, int32_t updated, int32_t unchanged, int32_t deleted,
                int32_t failed) {
    LoadTally tally;
    tally.outcomes = {created, updated, unchanged, deleted, failed};
    tally.lines = created + updated + unchanged + deleted + failed;
    return tally;
}

TEST(LoadSummaryTest, ARowPerNamedFileATotalAndTheRate) {
    const std::array<LoadTally, 3> tallies{Tally(2, 1, 0, 0, 0), LoadTally{},
                                           Tally(1200, 0, 3, 0, 45)};
    // The rate divides changed accounts by the load time, not the run time: (1202 + 1 + 0) / 10 =
    // 120.3. The 3 unchanged and 45 failed lines stay out of it.
    EXPECT_EQ(SummaryTable({"groups.txt", "", "rel.txt"}, tallies, {12.34, 10}),
              "File           Lines  Created  Updated  Unchanged  Deleted  Failed\n"
              "Groups             3        2        1          0        0       0\n"
              "Relationships   1248     1200        0          3        0      45\n"
              "Total           1251     1202        1          3        0      45\n"
              "Run time 12.3 s, load 10.0 s: 120.3 accounts per second (created, updated or "
              "deleted)\n");
}

TEST(LoadSummaryTest, ALoadCutShortBeforeItsFirstSecondHasNoRate) {
    const std::array<LoadTally, 3> tallies{LoadTally{}, Tally(0, 0, 0, 1, 0), LoadTally{}};
    // One deletion over zero seconds of load shows as 0.0 instead of a division by zero.
    EXPECT_EQ(SummaryTable({"", "users.txt", ""}, tallies, {0.5, 0}),
              "File           Lines  Created  Updated  Unchanged  Deleted  Failed\n"
              "Users              1        0        0          0        1       0\n"
              "Total              1        0        0          0        1       0\n"
              "Run time 0.5 s, load 0.0 s: 0.0 accounts per second (created, updated or "
              "deleted)\n");
}

// Lines held back for a controller that died count in their file's lines, under no column,
// and are said under the table.
TEST(LoadSummaryTest, HeldBackLinesAreSaidUnderTheTable) {
    LoadTally users = Tally(5, 0, 0, 0, 0);
    users.Count(LineOutcome::Unconfirmed);
    users.Count(LineOutcome::Unconfirmed);
    // The two lines raise the count from 5 to 7 but not the rate: 5 / 2 = 2.5.
    EXPECT_EQ(SummaryTable({"", "users.txt", ""}, {LoadTally{}, users, LoadTally{}}, {3, 2}),
              "File           Lines  Created  Updated  Unchanged  Deleted  Failed\n"
              "Users              7        5        0          0        0       0\n"
              "Total              7        5        0          0        0       0\n"
              "Unconfirmed 2 line(s): held back until a domain controller that died answers "
              "again\n"
              "Run time 3.0 s, load 2.0 s: 2.5 accounts per second (created, updated or "
              "deleted)\n");
}

}  // namespace
}  // namespace orvenda::batch

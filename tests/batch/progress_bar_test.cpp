/*
 * Checks the bar in two layers: ProgressLine and PaceText as plain functions from numbers to text,
 * then ProgressBar by the bytes it writes to a file descriptor. For the bar, a pipe takes the
 * terminal's place, and Shown closes its write end and returns everything drawn. Each redraw
 * begins with a carriage return, so counting those counts redraws. A clock passed to the bar lets
 * a test cover ten seconds without waiting.
 */
#include "program/batch/progress_bar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "tests/batch/child_process.h"
#include "tests/support/row_name.h"

namespace orvenda::batch {
namespace {

struct LineRow {
    const char* name;
    int32_t value;
    int32_t maximum;
    const char* line;
};

// The bar has 40 cells of 2.5% each, and both it and the percentage round down: 2,000,000,000 of
// 2,100,000,000 is 95.2%, shown as 95% and 38 cells. Multiplying that value by 100 would overflow
// 32 bits. A maximum of 0 counts as full.
constexpr LineRow kLineRows[] = {
    {"Empty", 0, 400, "Users         [........................................]   0% of 400 lines"},
    {"AQuarter", 100, 400,
     "Users         [##########..............................]  25% of 400 lines"},
    {"Full", 400, 400,
     "Users         [########################################] 100% of 400 lines"},
    {"PastTheEndShowsFull", 450, 400,
     "Users         [########################################] 100% of 400 lines"},
    {"NoLinesShowFull", 0, 0,
     "Users         [########################################] 100% of 0 lines"},
    {"OneLine", 0, 1, "Users         [........................................]   0% of 1 line"},
    {"ManyLinesDoNotOverflow", 2'000'000'000, 2'100'000'000,
     "Users         [######################################..]  95% of 2100000000 lines"},
};

class ProgressLineTest : public ::testing::TestWithParam<LineRow> {};

TEST_P(ProgressLineTest, Shows) {
    EXPECT_EQ(ProgressLine("Users", GetParam().value, GetParam().maximum), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(ProgressBar, ProgressLineTest, ::testing::ValuesIn(kLineRows),
                         testing::RowName());

// An export's bar counts accounts, in the words a load's uses for lines.
TEST(ProgressUnitTest, AccountsInsteadOfLines) {
    EXPECT_EQ(ProgressLine("Accounts", 1, 1, "account"),
              "Accounts      [########################################] 100% of 1 account");
    EXPECT_EQ(ProgressLine("Accounts", 0, 2, "account"),
              "Accounts      [........................................]   0% of 2 accounts");
    EXPECT_EQ(PaceText(100, 400, 2, "account"), ", 50 accounts/s, 0:06 left");
}

struct PaceRow {
    const char* name;
    int32_t value;
    int32_t maximum;
    double seconds;
    const char* pace;
};

// Time left is the remaining lines over the rate so far, rounded up: 3 lines in 2 seconds is 1.5 a
// second, and 397 / 1.5 = 264.7 seconds shows as 4:25. Ten lines in 2 seconds leave 99,990 / 5 =
// 19,998 seconds, or 5:33:18.
constexpr PaceRow kPaceRows[] = {
    {"NothingBeforeTheFirstSecond", 40, 400, 0.9, ""},
    {"NothingBeforeTheFirstLine", 0, 400, 3, ""},
    {"RateAndTimeLeft", 100, 400, 2, ", 50 lines/s, 0:06 left"},
    {"APartSecondLeftIsAWholeOne", 399, 400, 3, ", 133 lines/s, 0:01 left"},
    {"SlowRatesShowATenth", 3, 400, 2, ", 1.5 lines/s, 4:25 left"},
    {"HoursLeft", 10, 100'000, 2, ", 5.0 lines/s, 5:33:18 left"},
    {"NoTimeLeftOnceDone", 400, 400, 4, ", 100 lines/s"},
};

class PaceTextTest : public ::testing::TestWithParam<PaceRow> {};

TEST_P(PaceTextTest, Shows) {
    const PaceRow& row = GetParam();
    EXPECT_EQ(PaceText(row.value, row.maximum, row.seconds), row.pace);
}

INSTANTIATE_TEST_SUITE_P(ProgressBar, PaceTextTest, ::testing::ValuesIn(kPaceRows),
                         testing::RowName());

class ProgressBarTest : public ::testing::Test {
  protected:
    ProgressBarTest() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        screen = testing::UniqueFd(fds[0]);
        terminal = testing::UniqueFd(fds[1]);
    }

    std::string Shown() {
        // read reports the end only once no write end is open, so without this the loop would
        // block. It also means that a test can call Shown just once, after its last drawing.
        terminal.reset();
        std::string text;
        char buffer[4096];
        for (ssize_t count; (count = read(screen.get(), buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    testing::UniqueFd screen;
    testing::UniqueFd terminal;
};

TEST_F(ProgressBarTest, RedrawsOnlyWhatChangesAndEndsItsLine) {
    {
        ProgressBar bar(terminal.get());
        bar.Start("Groups", 1000);
        // The percentage moves every 10 lines and the bar every 25, so most updates change nothing
        // and must draw nothing.
        for (int32_t line = 1; line <= 1000; ++line) bar.Update(line);
        bar.Finish();
    }
    const std::string shown = Shown();
    // The empty bar, then 100 steps of the percentage and 40 of the bar, 20 of them together.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'), 121);
    EXPECT_TRUE(shown.ends_with(ProgressLine("Groups", 1000, 1000) + "\n"));
}

TEST_F(ProgressBarTest, OtherOutputGetsALineOfItsOwnAndTheBarComesBackBelow) {
    {
        ProgressBar bar(terminal.get());
        bar.Start("Users", 10);
        bar.Update(5);
        bar.Break();
        // The second Break finds the line already ended and adds no newline. The Update after it
        // repeats the value 5 yet draws, because the bar has to come back on the new line.
        bar.Break();
        bar.Update(5);
    }
    const std::string half = ProgressLine("Users", 5, 10);
    // From a std::string: "\r" + ProgressLine(...) raises a false -Wrestrict in GCC 12 at -O3.
    const std::string start = ProgressLine("Users", 0, 10);
    EXPECT_EQ(Shown(), std::string("\r") + start + "\r" + half + "\n\r" + half);
}

// A load of 1,000 lines at 100 a second: the pace joins the bar after the first second and
// changes once a second, the full bar at the end is drawn without it over the longer line, and
// the bar is drawn no more often than the percentage and the seconds change.
TEST_F(ProgressBarTest, ThePaceJoinsTheBarOnceASecondAndTheFullBarReplacesIt) {
    auto now = std::chrono::steady_clock::time_point{};
    {
        ProgressBar bar(terminal.get(), [&now] { return now; });
        bar.Start("Users", 1000);
        for (int32_t line = 1; line <= 1000; ++line) {
            now += std::chrono::milliseconds(10);
            bar.Update(line);
        }
        bar.Finish();
    }
    const std::string shown = Shown();
    EXPECT_NE(shown.find(std::string("\r")
                             .append(ProgressLine("Users", 100, 1000))
                             .append(", 100 lines/s, 0:09 left")),
              std::string::npos)
        << shown;
    // The escape sequence clears to the end of the line; without it the tail of the longer line
    // with the pace would stay behind the full bar.
    EXPECT_TRUE(shown.ends_with(
        std::string("\r\x1b[K").append(ProgressLine("Users", 1000, 1000)).append("\n")));
    EXPECT_LE(std::count(shown.begin(), shown.end(), '\r'), 121 + 10);
}

}  // namespace
}  // namespace orvenda::batch

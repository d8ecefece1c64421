/*
 * Draws a progress line that is rewritten in place on a terminal. ProgressLine and PaceText only
 * build text; ProgressBar joins their results and passes them to Draw, which writes a line only
 * when it differs from drawn_. Start comes first, since it sets the label, range and start time
 * that Update and Finish use. An empty drawn_ means that no line is open, which is how Break knows
 * whether a newline is due.
 */
#include "program/batch/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "program/batch/terminal_output.h"

namespace orvenda::batch {
namespace {
constexpr int64_t kBarWidth = 40;
constexpr std::size_t kLabelWidth = 14;  // "Relationships" and a blank
// Erases the rest of the terminal line, where a longer line was drawn before.
constexpr std::string_view kEraseLine = "\x1b[K";

// "0:06", "12:00", "1:02:03".
std::string Duration(int64_t seconds) {
    char text[32];
    // Minutes are padded only behind an hour: 3723 s gives 1 hour, 62 % 60 = 2 minutes and 3
    // seconds, "1:02:03", while 6 s gives "0:06".
    const int64_t hours = seconds / 3600;
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

// Whole units per second, with a tenth below ten.
std::string Rate(double perSecond) {
    char text[32];
    std::snprintf(text, sizeof text, perSecond < 10 ? "%.1f" : "%.0f", perSecond);
    return text;
}

}  // namespace

std::string ProgressLine(std::string_view label, int32_t value, int32_t maximum,
                         std::string_view unit) {
    const int64_t total = std::max<int64_t>(maximum, 0);
    // An empty range counts as 1 of 1, which fills the bar and avoids dividing by zero. Otherwise
    // the clamp keeps both runs of characters in the bar from getting a negative length.
    const int64_t done = total == 0 ? 1 : std::clamp<int64_t>(value, 0, total);
    const int64_t whole = total == 0 ? 1 : total;
    // This and the percentage round down, so a full bar appears only at the end: 399 of 400 gives
    // 39 marks and 99%. The 64-bit products cannot overflow for a 32-bit count.
    const auto filled = static_cast<std::size_t>(done * kBarWidth / whole);
    const std::string percent = std::to_string(done * 100 / whole);

    std::string line(label);
    line.resize(std::max(line.size(), kLabelWidth), ' ');
    line.append("[")
        .append(filled, '#')
        .append(static_cast<std::size_t>(kBarWidth) - filled, '.')
        .append("] ")
        .append(3 - std::min<std::size_t>(percent.size(), 3), ' ')
        .append(percent)
        .append("% of ")
        .append(std::to_string(total))
        .append(" ")
        .append(unit)
        .append(total == 1 ? "" : "s");
    return line;
}

std::string PaceText(int32_t value, int32_t maximum, double seconds, std::string_view unit) {
    // This also keeps the rate above zero for the division below. 200 of 500 lines in 4 s make 50
    // a second, so the 300 left take 6 s, "0:06".
    if (seconds < 1 || value <= 0) return "";
    const double rate = value / seconds;
    std::string text(", ");
    text.append(Rate(rate)).append(" ").append(unit).append("s/s");
    const int32_t left = std::max(maximum - value, 0);
    // The time is rounded up, so unfinished work never shows "0:00 left".
    if (left > 0) {
        text.append(", ")
            .append(Duration(static_cast<int64_t>(std::ceil(left / rate))))
            .append(" left");
    }
    return text;
}

void ProgressBar::Start(std::string_view label, int32_t maximum, std::string_view unit) {
    // Closes a line still open from before, which the new bar would otherwise overwrite.
    Break();
    label_ = label;
    unit_ = unit;
    maximum_ = maximum;
    started_ = clock_();
    paceSecond_ = 0;
    pace_.clear();
    Draw(ProgressLine(label_, 0, maximum_, unit_));
}

void ProgressBar::Update(int32_t value) {
    // The pace is worked out again each whole second only, so that it changes no more often.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(clock_() - started_).count();
    // During the first second both are 0, so pace_ stays as empty as Start left it.
    if (elapsed != paceSecond_) {
        paceSecond_ = elapsed;
        pace_ = PaceText(value, maximum_, static_cast<double>(elapsed), unit_);
    }
    Draw(ProgressLine(label_, value, maximum_, unit_) + pace_);
}

void ProgressBar::Finish() {
    Draw(ProgressLine(label_, maximum_, maximum_, unit_));
    Break();
}

void ProgressBar::Break() {
    if (drawn_.empty()) return;
    WriteText(fd_, "\n");
    // Forgetting the text makes the next Draw write even an identical line.
    drawn_.clear();
}

void ProgressBar::Draw(const std::string& line) {
    if (line == drawn_) return;
    // A line at least as long covers the old one by itself; a shorter one would leave the old tail
    // showing, as when Finish drops the pace.
    const bool shorter = line.size() < drawn_.size();
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "\r" + std::string.
    std::string text("\r");
    if (shorter) text.append(kEraseLine);
    text.append(line);
    WriteText(fd_, text);
    drawn_ = line;
}

}  // namespace orvenda::batch

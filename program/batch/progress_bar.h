#pragma once

// The progress over the file being loaded, as one terminal line redrawn in place.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvenda::batch {

// What a bar counts: a load's lines, an export's accounts.
inline constexpr std::string_view kLinesUnit = "line";

// "Users         [##########..........]  25% of 400 lines": a range of 0 lines, or a value
// past the end, shows full.
std::string ProgressLine(std::string_view label, int32_t value, int32_t maximum,
                         std::string_view unit = kLinesUnit);

// ", 50 lines/s, 0:06 left": the pace of a load that has read `value` of `maximum` lines in
// `seconds`, and the time the rest takes at that pace. Empty before the first whole second,
// when there is too little to go by.
std::string PaceText(int32_t value, int32_t maximum, double seconds,
                     std::string_view unit = kLinesUnit);

class ProgressBar {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit ProgressBar(int fd, Clock clock = std::chrono::steady_clock::now)
        : fd_(fd), clock_(std::move(clock)) {}

    void Start(std::string_view label, int32_t maximum, std::string_view unit = kLinesUnit);
    // Redraws only when the line shows something new: the pace changes once a second at
    // most, so a long file costs a hundred writes and one a second.
    void Update(int32_t value);
    // Shows the bar full, without the pace (the summary gives the file's), and ends its line.
    void Finish();
    // Shows `text` on the bar's line in its place, until the next Update draws the bar again.
    void ShowInPlace(const std::string& text) { Draw(text); }
    // Ends the bar's line so that other output starts on a line of its own; the next Update
    // draws the bar again below it.
    void Break();

  private:
    void Draw(const std::string& line);

    int fd_;
    Clock clock_;
    std::string label_;
    std::string_view unit_ = kLinesUnit;
    int32_t maximum_ = 0;
    std::chrono::steady_clock::time_point started_;
    int64_t paceSecond_ = 0;  // the whole second of the load that pace_ was worked out in
    std::string pace_;
    std::string drawn_;  // what the open line shows; empty when no line is open
};

}  // namespace orvenda::batch

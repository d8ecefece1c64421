#pragma once

// The progress over the file being loaded, as one terminal line redrawn in place.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvenda::batch {

// "Users         [##########..........]  25% of 400 lines": a range of 0 lines, or a value
// past the end, shows full.
std::string ProgressLine(std::string_view label, int32_t value, int32_t maximum);

class ProgressBar {
  public:
    explicit ProgressBar(int fd) : fd_(fd) {}

    void Start(std::string_view label, int32_t maximum);
    // Redraws only when the line shows something new, so a long file costs a hundred writes.
    void Update(int32_t value);
    // Shows the bar full and ends its line.
    void Finish();
    // Ends the bar's line so that other output starts on a line of its own; the next Update
    // draws the bar again below it.
    void Break();

  private:
    void Draw(int32_t value);

    int fd_;
    std::string label_;
    int32_t maximum_ = 0;
    std::string drawn_;  // what the open line shows; empty when no line is open
};

}  // namespace orvenda::batch

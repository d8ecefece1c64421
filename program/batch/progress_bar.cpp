#include "program/batch/progress_bar.h"

#include <algorithm>

#include "program/batch/terminal_output.h"

namespace orvenda::batch {
namespace {
constexpr int64_t kBarWidth = 40;
constexpr std::size_t kLabelWidth = 14;  // "Relationships" and a blank
}  // namespace

std::string ProgressLine(std::string_view label, int32_t value, int32_t maximum) {
    const int64_t total = std::max<int64_t>(maximum, 0);
    const int64_t done = total == 0 ? 1 : std::clamp<int64_t>(value, 0, total);
    const int64_t whole = total == 0 ? 1 : total;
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
        .append(total == 1 ? " line" : " lines");
    return line;
}

void ProgressBar::Start(std::string_view label, int32_t maximum) {
    Break();
    label_ = label;
    maximum_ = maximum;
    Draw(0);
}

void ProgressBar::Update(int32_t value) { Draw(value); }

void ProgressBar::Finish() {
    Draw(maximum_);
    Break();
}

void ProgressBar::Break() {
    if (drawn_.empty()) return;
    WriteText(fd_, "\n");
    drawn_.clear();
}

void ProgressBar::Draw(int32_t value) {
    std::string line = ProgressLine(label_, value, maximum_);
    if (line == drawn_) return;
    WriteText(fd_, "\r" + line);
    drawn_ = std::move(line);
}

}  // namespace orvenda::batch

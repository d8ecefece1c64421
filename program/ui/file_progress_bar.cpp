/*
 * Keeps a progress bar's range at least one step wide and its value inside it.
 */
#include "program/ui/file_progress_bar.h"

#include <algorithm>

namespace orvenda::ui {

FileProgressBar::FileProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    SetLineCount(100);
}

void FileProgressBar::SetLineCount(int32_t lineCount) {
    lineCount_ = std::max(lineCount, 0);
    setMinimum(0);
    // For 0 lines the range is 0 to 1, while lineCount() stays 0.
    setMaximum(std::max(lineCount_, 1));
    setValue(0);
}

void FileProgressBar::SetLinesRead(int32_t lines) { setValue(std::clamp(lines, 0, maximum())); }

}  // namespace orvenda::ui

#pragma once

#include <QProgressBar>
#include <cstdint>

namespace orvenda::ui {

// The bar over the lines of the file being loaded. An empty file shows an empty bar (Qt would
// show an empty range as a busy indicator), and a line beyond the count, from a file that grew
// after it was checked, a full one.
class FileProgressBar final : public QProgressBar {
    Q_OBJECT

  public:
    explicit FileProgressBar(QWidget* parent);

    // From 0 to `lineCount`, starting empty.
    void SetLineCount(int32_t lineCount);
    void SetLinesRead(int32_t lines);

    int32_t lineCount() const { return lineCount_; }

  private:
    int32_t lineCount_ = 0;
};

}  // namespace orvenda::ui

#pragma once

// Answers the modal windows a test expects, in order, from a short repeating timer, and
// records every modal window seen. A modal window that no answer was queued for fails the
// test and is closed, and so is one that its answer leaves open, so no test ever waits for
// an operator.

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

namespace orvenda::ui::testing {

struct SeenModal {
    QString className;  // "QMessageBox", "orvenda::ui::frmCompletion", ...
    QString title;
    QString text;  // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

class ModalAnswerer {
  public:
    using Answer = std::function<void(QWidget& modal)>;

    ModalAnswerer();
    // Fails the test for every answer that was queued but never needed.
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // Clicks `button` on the next modal window, which must be a message box.
    void Press(QMessageBox::StandardButton button);
    // Hands the next modal window to `answer`, which must close it.
    void Then(Answer answer);

    const std::vector<SeenModal>& seen() const { return seen_; }
    // The texts of the message boxes seen, in order.
    std::vector<QString> texts() const;

  private:
    void Tick();

    QTimer timer_;
    std::deque<Answer> answers_;
    std::vector<SeenModal> seen_;
    QPointer<QWidget> answered_;
    int ticksOpenAfterAnswer_ = 0;
};

// Clicks the button named `buttonName` in `dialog` with the mouse.
void ClickButton(QWidget& dialog, const char* buttonName);

}  // namespace orvenda::ui::testing

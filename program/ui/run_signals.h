#pragma once

// The signals that ask the program to stop, while the window runs a load: Ctrl-C in the
// terminal the window was started from stands for the Cancel button, SIGTERM and SIGHUP (a
// shutdown, a closed session) for Cancel answered Yes, as in a batch run. Outside a load they
// keep the effect they had.

#include <QSocketNotifier>
#include <functional>

#include "platform/system/interrupt.h"

class QWidget;

namespace orvenda::ui {

class RunSignals {
  public:
    // Notes the signals while it lives; `onSignal` runs from the event loop as soon as one is
    // noted, also while a modal window waits for the operator.
    explicit RunSignals(std::function<void()> onSignal);
    RunSignals(const RunSignals&) = delete;
    RunSignals& operator=(const RunSignals&) = delete;

  private:
    platform::system::InterruptHandler handler_;
    QSocketNotifier notifier_;
};

// Closes `modal`, which waits for the operator, as an operator who wants the run to stop would:
// Yes to the cancel question, Cancel to the question whether to start, OK to a message; any
// other dialog is closed without an answer.
void AnswerToStop(QWidget& modal);

}  // namespace orvenda::ui

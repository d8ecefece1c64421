/*
 * Brings stop signals into Qt's event loop and closes a waiting modal window by clicking its
 * button.
 */
#include "program/ui/run_signals.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <initializer_list>
#include <utility>

namespace orvenda::ui {

RunSignals::RunSignals(std::function<void()> onSignal)
    : notifier_(handler_.noticeDescriptor(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_,
                     [this, onSignal = std::move(onSignal)] {
                         // Drained first: the notifier fires again as long as the descriptor has
                         // something to read.
                         handler_.DrainNotices();
                         onSignal();
                     });
}

void AnswerToStop(QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        // The order matters: an OK/Cancel box must find Cancel before OK.
        for (const auto stop : {QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::Ok}) {
            if (QAbstractButton* button = box->button(stop)) {
                button->click();
                return;
            }
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
}

}  // namespace orvenda::ui

/*
 * Puts the run's questions to the main window and keeps the shared gbCancel flag in step with the
 * answers. RequestCancel only raises the flag; ConfirmCancel later decides whether it stands.
 */
#include "program/run/prompts.h"

#include "program/run/run_state.h"
#include "program/run/run_window.h"

namespace orvenda {

bool ConfirmContinue(const std::string& text) {
    const MessageAnswer answer = MainWindow().ShowMessage(
        {text + "\r\n\r\nDo you want to continue?", kAppTitle, MessageIcon::Question,
         MessageButtons::OkCancel, MessageAnswer::Ok});
    // Any answer but Ok counts as a refusal.
    return answer == MessageAnswer::Ok;
}

bool ConfirmCancel() {
    const MessageAnswer answer = MainWindow().ShowMessage(
        {"Cancelling will stop processing the current file and any remaining files.\r\n"
         "Are you sure you want to cancel ?",
         kAppTitle, MessageIcon::Exclamation, MessageButtons::YesNo, MessageAnswer::Yes});
    if (answer == MessageAnswer::Yes) return true;
    // Left set, the flag would still ask for the cancel that the operator has just declined.
    gbCancel = false;
    return false;
}

// For YesNo the stopping answer is Yes, because that question asks whether to cancel.
MessageAnswer StoppingAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::YesNo:
            return MessageAnswer::Yes;
        case MessageButtons::Ok:
            break;
    }
    return MessageAnswer::Ok;
}

void RequestCancel() { gbCancel = true; }

}  // namespace orvenda

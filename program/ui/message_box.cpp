/*
 * Turns the engine's message requests into QMessageBox windows and the clicked button back into an
 * engine answer. ShowMessageBox maps the icon, buttons and default answer through small switch
 * functions, blocks until the box closes, and passes the result to AnswerOf. The other two
 * functions take text that is already a QString and return nothing. All three share PrepareBox for
 * icon, text and title.
 */
#include "program/ui/message_box.h"

#include <QMessageBox>

#include "program/ui/narrow_text.h"

namespace orvenda::ui {
namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            break;
    }
    // Information leaves the switch by break, so it and a value outside the enumeration both end
    // here; ButtonsOf and ButtonOf fall back to Ok in the same way.
    return QMessageBox::Information;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ButtonOf(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Cancel:
            return QMessageBox::Cancel;
        case MessageAnswer::Yes:
            return QMessageBox::Yes;
        case MessageAnswer::No:
            return QMessageBox::No;
        case MessageAnswer::Ok:
            break;
    }
    return QMessageBox::Ok;
}

MessageAnswer AnswerOf(QMessageBox::StandardButton button, MessageButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        default:
            // Cancel arrives here, and so does NoButton when nothing was clicked. A Yes/No box
            // offers no Cancel, so it gives No.
            return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

// Plain text, so that a "<" in a file or account name is never read as markup.
void PrepareBox(QMessageBox& box, QMessageBox::Icon icon, const QString& text,
                const QString& title) {
    box.setIcon(icon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(title);
}

}  // namespace

MessageAnswer ShowMessageBox(QWidget* owner, const MessageBoxRequest& request) {
    QMessageBox box(owner);
    PrepareBox(box, IconOf(request.icon), DisplayText(request.text), DisplayText(request.title));
    box.setStandardButtons(ButtonsOf(request.buttons));
    // Qt looks the default up among the buttons already in the box, so they must be set first.
    box.setDefaultButton(ButtonOf(request.defaultAnswer));
    box.exec();
    return AnswerOf(box.standardButton(box.clickedButton()), request.buttons);
}

void ShowWarningLater(QWidget* owner, const QString& text) {
    auto* box = new QMessageBox(owner);
    // The box outlives this call, so it is on the heap and deletes itself when closed, or goes
    // with its owner.
    box->setAttribute(Qt::WA_DeleteOnClose);
    PrepareBox(*box, QMessageBox::Warning, text, QString::fromLatin1(kAppTitle));
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

void ShowPlainMessageBox(QWidget* owner, const QString& text, const QString& title) {
    QMessageBox box(owner);
    PrepareBox(box, QMessageBox::NoIcon, text, title);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace orvenda::ui

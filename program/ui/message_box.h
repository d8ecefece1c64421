#pragma once

// The engine's message boxes as Qt shows them: modal, owned by a window, with the standard
// icons and button sets.

#include <QString>
#include <QWidget>

#include "program/run/run_window.h"

namespace orvenda::ui {

// Shows the box and waits for the answer. Closing it without a button answers Cancel, or No.
MessageAnswer ShowMessageBox(QWidget* owner, const MessageBoxRequest& request);

// An OK-only warning box titled with the application title, shown without waiting for it: for
// what went wrong after the event that asked for it, so that no event loop is nested in what
// the window is doing by then.
void ShowWarningLater(QWidget* owner, const QString& text);

// An OK-only box without an icon.
void ShowPlainMessageBox(QWidget* owner, const QString& text, const QString& title);

}  // namespace orvenda::ui

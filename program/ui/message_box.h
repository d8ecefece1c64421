#pragma once

// The engine's message boxes as Qt shows them: modal, owned by a window, with the standard
// icons and button sets.

#include <QString>
#include <QWidget>

#include "program/run/run_window.h"

namespace orvenda::ui {

// Shows the box and waits for the answer. Closing it without a button answers Cancel, or No.
MessageAnswer ShowMessageBox(QWidget* owner, const MessageBoxRequest& request);

// An OK-only box without an icon.
void ShowPlainMessageBox(QWidget* owner, const QString& text, const QString& title);

}  // namespace orvenda::ui

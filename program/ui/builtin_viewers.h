#pragma once

// The run log and the help file in windows of the program's own, for desktops where xdg-open
// cannot show them: the log in a read-only text view, the help in a browser of Qt's. Each
// window belongs to `owner`, leaves the main window free while it is open, and goes when
// closed.

#include <QString>
#include <QWidget>
#include <optional>

namespace orvenda::ui {

// Shows the file at `path`, or returns the reason it cannot be read.
std::optional<QString> ShowLogViewer(const QString& path, QWidget* owner);
std::optional<QString> ShowHelpViewer(const QString& path, QWidget* owner);

// Shows a report of the program's own (a preview's) in the same read-only view as the log.
void ShowReportViewer(const QString& title, const QString& text, QWidget* owner);

}  // namespace orvenda::ui

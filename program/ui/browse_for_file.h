#pragma once

// Choosing a data file with the desktop's open-file dialog.

#include <QString>
#include <QWidget>
#include <functional>

namespace orvenda::ui {

// Shows an open-file dialog owned by `owner`, starting at `startFile` (empty: wherever the
// desktop starts), and returns the chosen file's full path, or an empty string when the
// operator cancelled. `filter` is in Qt's form, "Description(*.ext)".
using OpenFileDialog = std::function<QString(QWidget* owner, const QString& title,
                                             const QString& filter, const QString& startFile)>;

// The desktop's own open-file dialog.
QString DesktopOpenFileDialog(QWidget* owner, const QString& title, const QString& filter,
                              const QString& startFile);

// The window's common dialog. The Browse buttons share it, so each browse starts at the file
// chosen last.
struct CommonDialog {
    OpenFileDialog show;
    QString fileName;
};

// The full path chosen in `dlgCD`, or an empty string when the operator cancelled.
QString BrowseForFile(CommonDialog& dlgCD, QWidget* owner, const QString& title,
                      const QString& filter);

}  // namespace orvenda::ui

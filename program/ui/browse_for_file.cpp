/*
 * Runs the window's shared file dialog through a replaceable function and carries the last chosen
 * path over to the next browse.
 */
#include "program/ui/browse_for_file.h"

#include <QFileDialog>

namespace orvenda::ui {

QString DesktopOpenFileDialog(QWidget* owner, const QString& title, const QString& filter,
                              const QString& startFile) {
    return QFileDialog::getOpenFileName(owner, title, startFile, filter);
}

QString BrowseForFile(CommonDialog& dlgCD, QWidget* owner, const QString& title,
                      const QString& filter) {
    const QString chosen = dlgCD.show(owner, title, filter, dlgCD.fileName);
    // A cancelled browse keeps the earlier starting file.
    if (!chosen.isEmpty()) dlgCD.fileName = chosen;
    return chosen;
}

}  // namespace orvenda::ui

#include "program/ui/desktop_viewers.h"

#include <QFileInfo>

#include "platform/system/program_folder.h"
#include "program/ui/builtin_viewers.h"
#include "program/ui/desktop_opener.h"
#include "program/ui/message_box.h"
#include "program/ui/narrow_text.h"

namespace orvenda::ui {
namespace {

constexpr const char* kHelpBelongsBesideTheProgram =
    "It belongs beside the program: install or build Orvenda again to put it back.";

using BuiltinViewer = std::optional<QString> (*)(const QString& path, QWidget* owner);

// xdg-open first, then `viewer`; `unreadable` explains a file that neither can show.
void Open(const QString& file, QWidget* owner, BuiltinViewer viewer,
          std::function<QString(const QString& reason)> unreadable) {
    DesktopOpener::Open(file, owner, [file, owner, viewer, unreadable = std::move(unreadable)] {
        if (const auto reason = viewer(file, owner)) ShowWarningLater(owner, unreadable(*reason));
    });
}

}  // namespace

std::string HelpFilePath() { return platform::system::ProgramFolder() + "/Orvenda.html"; }

void OpenLogFile(const std::string& logFile, QWidget* owner) {
    Open(FileNameText(logFile), owner, ShowLogViewer, [logFile](const QString& reason) {
        return QStringLiteral(
                   "Cannot show the run log %1: %2.\nEach run writes it afresh: start "
                   "a run to write a new one.")
            .arg(FileNameText(logFile), reason);
    });
}

void OpenHelpFile(const std::string& helpFile, QWidget* owner) {
    const QString file = FileNameText(helpFile);
    if (!QFileInfo(file).isFile()) {
        ShowWarningLater(owner, QStringLiteral("The help file %1 was not found.\n%2")
                                    .arg(file, QLatin1String(kHelpBelongsBesideTheProgram)));
        return;
    }
    Open(file, owner, ShowHelpViewer, [file](const QString& reason) {
        return QStringLiteral("Cannot show the help file %1: %2.\n%3")
            .arg(file, reason, QLatin1String(kHelpBelongsBesideTheProgram));
    });
}

}  // namespace orvenda::ui

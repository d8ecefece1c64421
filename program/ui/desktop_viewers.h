#pragma once

// Opening the run log and the help file: with the desktop's own programs (xdg-open), or, when
// they cannot show the file, in the program's own viewers, so that the operator always sees
// it. A box names the file when even that is impossible. None of this waits for the desktop.

#include <QWidget>
#include <string>

namespace orvenda::ui {

// The help file, beside the program.
std::string HelpFilePath();

void OpenLogFile(const std::string& logFile, QWidget* owner);
void OpenHelpFile(const std::string& helpFile, QWidget* owner);

}  // namespace orvenda::ui

#pragma once

// Opening the run log and the help file with the desktop's own programs, started with an
// argument vector and not waited for.

#include <optional>
#include <string>

namespace orvenda::ui {

// The help file, beside the program.
std::string HelpFilePath();

// Opens `logFile` in the desktop's text viewer: xdg-open, or else the editor that VISUAL or
// EDITOR names. Returns what to tell the operator when none of them could be started.
std::optional<std::string> OpenInTextViewer(const std::string& logFile);

// Opens `helpFile` in the desktop's browser. Returns what to tell the operator when the file
// is missing or no browser could be started.
std::optional<std::string> OpenHelpFile(const std::string& helpFile);

}  // namespace orvenda::ui

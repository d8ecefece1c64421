#include "program/ui/desktop_viewers.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/system/launcher.h"
#include "platform/system/program_folder.h"

namespace orvenda::ui {
namespace {

using Command = std::vector<std::string>;

constexpr const char* kDesktopOpener = "xdg-open";

// The words of an editor variable such as "emacsclient -c". Like most programs that read it,
// this splits at blanks: a program path with blanks in it cannot be named this way.
Command EditorCommand(const char* variable) {
    Command words;
    if (const char* value = std::getenv(variable)) {
        std::istringstream in(value);
        for (std::string word; in >> word;) words.push_back(word);
    }
    return words;
}

// The command as the operator would type it, in double quotes.
std::string QuotedCommandText(const Command& command) {
    std::string text;
    for (const std::string& word : command) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return '"' + text + '"';
}

// Starts the first command that starts; otherwise the reason each one gave, a line each.
std::optional<std::string> StartFirstOf(const std::vector<Command>& commands) {
    std::string failures;
    for (const Command& command : commands) {
        const auto failure = platform::system::StartProgram(command);
        if (!failure) return std::nullopt;
        failures += QuotedCommandText(command) + " could not be started: " + *failure + ".\r\n";
    }
    return failures;
}

}  // namespace

std::string HelpFilePath() { return platform::system::ProgramFolder() + "/Orvenda.html"; }

std::optional<std::string> OpenInTextViewer(const std::string& logFile) {
    std::vector<Command> commands{{kDesktopOpener, logFile}};
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        Command editor = EditorCommand(variable);
        if (editor.empty()) continue;
        editor.push_back(logFile);
        commands.push_back(std::move(editor));
    }
    const auto failures = StartFirstOf(commands);
    if (!failures) return std::nullopt;
    return "Cannot open the run log " + logFile + ".\r\n" + *failures +
           "Install xdg-utils, or set VISUAL or EDITOR to a text editor.";
}

std::optional<std::string> OpenHelpFile(const std::string& helpFile) {
    std::error_code unreadable;
    if (!std::filesystem::is_regular_file(helpFile, unreadable)) {
        return "The help file " + helpFile +
               " was not found.\r\nIt belongs beside the program: install or build Orvenda "
               "again to put it back.";
    }
    const auto failures = StartFirstOf({{kDesktopOpener, helpFile}});
    if (!failures) return std::nullopt;
    return "Cannot open the help file " + helpFile + ".\r\n" + *failures +
           "Install xdg-utils, or open the file in a web browser.";
}

}  // namespace orvenda::ui

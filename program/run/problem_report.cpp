/*
 * Sends an explanation to the log line by line and to a message box once. The set of texts already
 * boxed lasts for the process, until ForgetShownProblems empties it.
 */
#include "program/run/problem_report.h"

#include <set>
#include <string_view>

#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

// The explanations shown in a box since the run started.
std::set<std::string>& ShownProblems() {
    static std::set<std::string> shown;
    return shown;
}

}  // namespace

void ReportLibraryProblem(const std::string& explanation) {
    if (explanation.empty()) return;
    std::string_view rest = explanation;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        WriteLog(rest.substr(0, end), "");
        // A final newline leaves nothing to write, so "a\n" logs one line, while "a\n\nb" logs
        // three, the middle one empty.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    ShowProblemOnce(explanation);
}

void ShowProblemOnce(const std::string& explanation) {
    // The whole text is the key: explanations that differ in one character each get a box.
    if (!ShownProblems().insert(explanation).second) return;
    MainWindow().ShowMessage(
        {explanation, kAppTitle, MessageIcon::Exclamation, MessageButtons::Ok, MessageAnswer::Ok});
}

void ForgetShownProblems() { ShownProblems().clear(); }

}  // namespace orvenda

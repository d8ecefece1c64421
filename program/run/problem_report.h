#pragma once

// How the account library's explanation of a failure (which file or server, what to do about
// it) reaches the operator: in the run log, right under the failure line it explains, and in a
// message box, which a run shows once for each explanation so that a failing database does not
// stop the load with the same box at every line.

#include <string>

namespace orvenda {

// Writes each line of `explanation` to the run log as an indented line and shows it in a
// message box unless this run has shown it already. Empty text does nothing.
void ReportLibraryProblem(const std::string& explanation);

// Shows `explanation` in a message box unless this run has shown it already: one that a
// spread load's worker found, and logged, on its DC.
void ShowProblemOnce(const std::string& explanation);

// A run or a connection test starts: every explanation gets its box again.
void ForgetShownProblems();

}  // namespace orvenda

#pragma once

// A batch run: the command line read, then the load, the check or the test with the terminal
// as the main window.

namespace orvenda::batch {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a stopped run, a failed test or check
inline constexpr int kExitUsage = 64;   // wrong arguments, or no data file named
inline constexpr int kExitOutput = 74;  // standard output closed or not writable

// Runs the command that `argv` names and returns the process's exit status: for a load, the
// run's result (0, 2 or 3), or 1 when the run stopped.
int RunBatch(int argc, char** argv);

}  // namespace orvenda::batch

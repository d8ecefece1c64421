#pragma once

// The program run by an operator at a terminal: a pseudo-terminal is its standard input,
// output and error, and its controlling terminal, so that Ctrl-C typed there is a SIGINT.

#include <string>
#include <string_view>
#include <vector>

#include "tests/batch/child_process.h"

namespace orvenda::testing {

class TerminalProgram {
  public:
    TerminalProgram(const std::string& program, const std::vector<std::string>& arguments);

    // Reads until the terminal shows `text` after what the last call found; false when it
    // never does.
    bool WaitFor(std::string_view text);
    // Types `keys` on the terminal: "\r" is Enter, "\x03" Ctrl-C.
    void Type(std::string_view keys);
    // Sends `signal` to the program, as a shutdown or a closed session would.
    void Signal(int signal) const { child_.Signal(signal); }
    // Reads the rest of the output and returns the exit status.
    int Finish();

    const std::string& output() const { return terminal_.text; }

  private:
    OutputStream terminal_;
    std::size_t found_ = 0;  // where the next WaitFor starts looking
    ChildProcess child_;
};

}  // namespace orvenda::testing

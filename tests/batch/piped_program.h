#pragma once

// The program run as a script runs it: no terminal, standard input empty or a file, standard
// output and standard error captured apart.

#include <string>
#include <string_view>
#include <vector>

#include "tests/batch/child_process.h"

namespace orvenda::testing {

// Where the program's standard output goes: a pipe the test reads, or one of the ways a
// script's output can fail it.
enum class StandardOutput {
    Captured,
    Closed,      // started with no standard output at all (>&-)
    Full,        // /dev/full
    BrokenPipe,  // a pipe whose reader has gone (| head -c1, after head ended)
};

class PipedProgram {
  public:
    // `input` is the file read as standard input.
    PipedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 StandardOutput output = StandardOutput::Captured,
                 const std::string& input = "/dev/null");

    // Reads until standard error holds `text`; false when it never does.
    bool WaitForError(std::string_view text);
    void Signal(int signal) const { child_.Signal(signal); }
    // Reads the rest of the output and returns the exit status.
    int Finish();

    const std::string& out() const { return out_.text; }
    const std::string& err() const { return err_.text; }

  private:
    OutputStream out_;
    OutputStream err_;
    ChildProcess child_;
};

struct ProgramResult {
    int status;
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         StandardOutput output = StandardOutput::Captured,
                         const std::string& input = "/dev/null");

}  // namespace orvenda::testing

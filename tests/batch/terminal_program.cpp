/*
 * Forks a program onto a new pseudo-terminal and keeps the master end, through which the class
 * methods read what the program shows and write what an operator would type.
 */
#include "tests/batch/terminal_program.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <stdexcept>

namespace orvenda::testing {
namespace {

pid_t StartOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                      OutputStream& terminal) {
    // Built before the fork, so that the child has nothing to do but exec.
    const std::vector<char*> argv = ArgumentVector(program, arguments);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    terminal.fd = UniqueFd(master);
    return pid;
}

}  // namespace

TerminalProgram::TerminalProgram(const std::string& program,
                                 const std::vector<std::string>& arguments)
    : child_(StartOnTerminal(program, arguments, terminal_)) {}

bool TerminalProgram::WaitFor(std::string_view text) {
    std::size_t at = std::string::npos;
    const bool seen = ReadUntil({&terminal_}, [&] {
        at = terminal_.text.find(text, found_);
        return at != std::string::npos;
    });
    // Moving past the match means that a repeated prompt must be shown again to be found.
    if (seen) found_ = at + text.size();
    return seen;
}

void TerminalProgram::Type(std::string_view keys) {
    if (write(terminal_.fd.get(), keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        throw std::runtime_error("cannot type on the terminal");
    }
}

int TerminalProgram::Finish() {
    // The condition never holds, so reading goes on until the output ends.
    ReadUntil({&terminal_}, [] { return false; });
    return child_.Wait();
}

}  // namespace orvenda::testing

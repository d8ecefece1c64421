/*
 * Starts a program with posix_spawn and gathers what it writes until it ends. Spawn connects the
 * child's three standard streams and hands the read ends to the OutputStreams; WaitForError and
 * Finish drain those, and RunProgram does it all in one call. The parent's write ends close when
 * Spawn returns, so a stream can end once the child's side is closed.
 */
#include "tests/batch/piped_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace orvenda::testing {
namespace {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

Pipe MakePipe() {
    int fds[2];
    // Close-on-exec keeps the started program from holding the raw ends; the copies made by
    // adddup2 stay open. If it held the read end too, a broken pipe would still have a reader.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// Starts the program with its standard error going to `err`, its standard output as `output`
// says, to `out` when captured, and `input` as its standard input.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            StandardOutput output, const std::string& input, OutputStream& out, OutputStream& err) {
    Pipe outPipe = MakePipe();
    Pipe errPipe = MakePipe();
    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    switch (output) {
        case StandardOutput::Captured:
        // Both write to the pipe; they differ below, where only Captured keeps the read end and
        // the other's closes as Spawn returns.
        case StandardOutput::BrokenPipe:
            posix_spawn_file_actions_adddup2(actions.get(), outPipe.write.get(), STDOUT_FILENO);
            break;
        case StandardOutput::Closed:
            posix_spawn_file_actions_addclose(actions.get(), STDOUT_FILENO);
            break;
        case StandardOutput::Full:
            posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/full", O_WRONLY,
                                             0);
            break;
    }
    posix_spawn_file_actions_adddup2(actions.get(), errPipe.write.get(), STDERR_FILENO);
    const std::vector<char*> argv = ArgumentVector(program, arguments);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    // Only a captured output has a reader; the child holds the only other end.
    if (output == StandardOutput::Captured) {
        out.fd = std::move(outPipe.read);
    } else {
        out.open = false;
    }
    err.fd = std::move(errPipe.read);
    return pid;
}

}  // namespace

// Spawn fills in out_ and err_, so child_ has to stay declared after them in the class.
PipedProgram::PipedProgram(const std::string& program, const std::vector<std::string>& arguments,
                           StandardOutput output, const std::string& input)
    : child_(Spawn(program, arguments, output, input, out_, err_)) {}

bool PipedProgram::WaitForError(std::string_view text) {
    // Standard output is drained too, or a child blocked on a full pipe might never reach the
    // awaited text.
    return ReadUntil({&out_, &err_}, [&] { return err_.text.find(text) != std::string::npos; });
}

int PipedProgram::Finish() {
    // The condition never holds, so reading goes on to the end of the output; waiting first could
    // hang on a child stuck writing to a full pipe.
    ReadUntil({&out_, &err_}, [] { return false; });
    return child_.Wait();
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         StandardOutput output, const std::string& input) {
    PipedProgram run(program, arguments, output, input);
    const int status = run.Finish();
    return {status, run.out(), run.err()};
}

}  // namespace orvenda::testing

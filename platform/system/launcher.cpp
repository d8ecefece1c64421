#include "platform/system/launcher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/system/file_descriptor.h"

namespace platform::system {
namespace {

ProgramStarter& StarterOverride() {
    static ProgramStarter starter;
    return starter;
}

std::string ErrorText(int error) { return std::generic_category().message(error); }

// Runs in a forked child, where only async-signal-safe calls are allowed: sends errno to the
// parent and ends the child.
[[noreturn]] void ReportFailureAndExit(int pipe) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(pipe, &error, sizeof error);
    ::_exit(127);
}

// The errno a child sent before it ended, or 0 when the pipe closed without one: the program
// replaced the child, and exec closed the pipe (O_CLOEXEC).
int ReadChildError(int pipe) {
    int error = 0;
    ssize_t received = 0;
    do {
        received = ::read(pipe, &error, sizeof error);
    } while (received < 0 && errno == EINTR);
    return received == static_cast<ssize_t>(sizeof error) ? error : 0;
}

void ReapChild(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::optional<std::string> StartDetached(const std::vector<std::string>& command) {
    if (command.empty() || command.front().empty()) return "no program was named";
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return ErrorText(errno);
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);

    // Two forks: the middle process ends at once, so the program is adopted by init and this
    // process never has to wait for it, nor leaves it a zombie.
    const pid_t middle = ::fork();
    if (middle < 0) return ErrorText(errno);
    if (middle == 0) {
        ::setsid();  // its own session: the program outlives a terminal closed under us
        const pid_t program = ::fork();
        if (program < 0) ReportFailureAndExit(writeEnd.get());
        if (program == 0) {
            ::execvp(argv[0], argv.data());
            ReportFailureAndExit(writeEnd.get());
        }
        ::_exit(0);
    }
    writeEnd.Close();
    ReapChild(middle);
    if (const int error = ReadChildError(readEnd.get()); error != 0) return ErrorText(error);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> StartProgram(const std::vector<std::string>& command) {
    if (const auto& starter = StarterOverride()) return starter(command);
    return StartDetached(command);
}

void SetProgramStarterForTesting(ProgramStarter starter) { StarterOverride() = std::move(starter); }

}  // namespace platform::system

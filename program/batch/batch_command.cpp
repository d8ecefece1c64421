#include "program/batch/batch_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/netapi/read_only_provider.h"
#include "platform/system/computer_name.h"
#include "platform/system/interrupt.h"
#include "platform/system/program_folder.h"
#include "program/batch/batch_help.h"
#include "program/batch/batch_options.h"
#include "program/batch/export_command.h"
#include "program/batch/load_summary.h"
#include "program/batch/standard_input_copy.h"
#include "program/batch/terminal_output.h"
#include "program/batch/terminal_window.h"
#include "program/commands/connection_test.h"
#include "program/commands/ok_command.h"
#include "program/commands/preview_command.h"
#include "program/commands/resume_target.h"
#include "program/commands/run_driver.h"
#include "program/commands/run_lock.h"
#include "program/commands/verify_command.h"
#include "program/load/password_copy.h"
#include "program/load/run_journal.h"
#include "program/preview/preview_output.h"
#include "program/run/run_state.h"
#include "program/verify/verify_output.h"

namespace orvenda::batch {
namespace {

std::string_view FileLabelOf(FileKind kind) {
    switch (kind) {
        case FileKind::Group:
            return "Group file ";
        case FileKind::User:
            return "User file ";
        case FileKind::Relationship:
            break;
    }
    return "Relationship file ";
}

constexpr const char* kNoDataFiles =
    "name at least one data file: --groups FILE, --users FILE or --relationships FILE";

int MissingDataFiles() {
    WriteText(STDERR_FILENO, std::string("orvenda: ") + kNoDataFiles + "\n");
    return kExitUsage;
}

// The exit status of a run that stopped. One that SIGTERM or SIGHUP ended was cancelled,
// wherever it stopped: in pre-processing, at the question whether to start the load as during
// the load.
int StoppedStatus() {
    return platform::system::TerminationSignal() != 0 ? static_cast<int>(RunResult::Abandoned)
                                                      : kExitFailure;
}

// A load's exit status, after its summary when it got as far as loading (and was not asked to
// be quiet).
int LoadStatus(const TerminalWindow& window, const DataFileNames& fileNames, RunResult result) {
    const std::optional<RunTimes> times = window.LoadTimes();
    if (times && window.verbosity() != Verbosity::Quiet) {
        WriteText(STDERR_FILENO, SummaryTable(fileNames, gLoadTallies, *times));
    }
    return result == RunResult::Stopped ? StoppedStatus() : static_cast<int>(result);
}

// The OK command, with Ctrl-C as the Cancel button; a load ends with its summary. A copy of
// the passwords that would replace a file is refused before anything is done.
int LoadCommand(const TerminalWindow& window, const BatchOptions& options) {
    const RunSettings& settings = options.settings;
    if (const std::string refusal = PasswordCopyRefusal(options.passwordsOut);
        !options.passwordsOut.empty() && !refusal.empty()) {
        WriteText(STDERR_FILENO, "orvenda: " + refusal + "\n");
        return kExitFailure;
    }
    gsPasswordCopyFile = options.passwordsOut;
    glPasswordCopyFormat = options.passwordsFormat;
    const std::optional<RunResult> result = OkCommand(settings);
    if (!result) return MissingDataFiles();
    return LoadStatus(window, FileNamesOf(settings), *result);
}

// The interrupted load that the journal in the state folder describes, or why there is none to
// resume, on standard error.
std::optional<RunJournal> InterruptedLoad() {
    const std::optional<RunJournal> journal = ReadRunJournal();
    if (!journal) {
        WriteText(STDERR_FILENO,
                  "orvenda: there is no interrupted load to resume: no run journal '" +
                      RunJournalPath() + "'. Load the files as a new run, without --resume.\n");
        return std::nullopt;
    }
    if (journal->complete) {
        WriteText(STDERR_FILENO, "orvenda: the load in the run journal '" + RunJournalPath() +
                                     "' went through to its end; there is nothing to resume. "
                                     "Load the files as a new run, without --resume.\n");
        return std::nullopt;
    }
    // Its lines in flight on each DC when it stopped are settled only by sending each to the
    // same DC again, which a run spread the same way does.
    if (journal->target.spread) {
        WriteText(STDERR_FILENO,
                  "orvenda: the load in the run journal '" + RunJournalPath() +
                      "' was spread over the domain's domain controllers, and --resume cannot "
                      "carry it on. Run the same load again with --spread: each line goes to "
                      "the domain controller it went to before, which finds what the "
                      "interrupted load made there.\n");
        return std::nullopt;
    }
    return journal;
}

// The interrupted load finished on the target it was started on, or on the other controller of
// its domain that the options name; the window stands for that target.
int ResumeLoad(const BatchOptions& options) {
    const std::optional<RunJournal> interrupted = InterruptedLoad();
    if (!interrupted) return kExitFailure;
    if (const std::string refusal = MissingCopyRefusal(*interrupted); !refusal.empty()) {
        WriteText(STDERR_FILENO, "orvenda: " + refusal + "\n");
        return kExitFailure;
    }
    if (options.resumeTarget) {
        const std::string refusal = ResumeTargetRefusal(interrupted->target, *options.resumeTarget);
        if (!refusal.empty()) {
            WriteText(STDERR_FILENO, "orvenda: " + refusal + "\n");
            return kExitFailure;
        }
    }
    const TerminalWindow window(options.resumeTarget.value_or(interrupted->target),
                                options.confirmLoad, Progress::Shown, options.verbosity);
    const platform::system::InterruptHandler interrupts;
    const RunResult result = ResumeCommand(*interrupted, options.settings.pauses);
    RemoveCopiesOfAFinishedLoad();
    return LoadStatus(window, FileNamesOf(*interrupted), result);
}

// Pre-processing alone: the log as a run writes it up to there, and each file's item count.
int CheckCommand(const RunSettings& settings) {
    const DataFileNames fileNames = FileNamesOf(settings);
    if (RefuseWithoutDataFiles(fileNames)) return MissingDataFiles();
    const std::unique_ptr<RunLock> lock = LockForCommand();
    if (!lock) return kExitFailure;
    ItemCounts items{};
    if (CheckDataFiles(fileNames, settings.action, items) != RunResult::Completed) {
        LogOutcome(gsLastError);
        WriteText(STDOUT_FILENO, CompletionText(RunResult::Stopped, gsLastError) + "\n");
        return StoppedStatus();
    }
    std::string counts;
    for (const FileKind kind : kAllFileKinds) {
        const auto index = static_cast<std::size_t>(kind) - 1;
        if (fileNames[index].empty()) continue;
        counts.append(FileLabelOf(kind))
            .append(fileNames[index])
            .append(": ")
            .append(std::to_string(items[index]))
            .append(" item(s)\n");
    }
    WriteText(STDOUT_FILENO, counts);
    return kExitSuccess;
}

// A command that reads the target: its report on standard output as text or JSON; nothing on
// the target changes, and the last run's log stays as it is. `start` runs it, `text` and
// `json` write its report.
template <typename Report, typename Start, typename Text, typename Json>
int ReadOnlyBatchCommand(const BatchOptions& options, Start start, Text text, Json json) {
    // Halvern, loaded at the first account call, then refuses any write, whatever happens.
    setenv(netapi::kReadOnlyVariable, "1", 1);
    const bool asJson = options.format == PreviewFormat::Json;
    const std::optional<ReadOnlyRun<Report>> run = start(options.settings);
    if (!run) {
        if (asJson) WriteText(STDOUT_FILENO, StoppedPreviewJson(kNoDataFiles, kExitUsage, {}));
        return MissingDataFiles();
    }
    if (run->result == RunResult::Stopped) {
        // Why, and what pre-processing found, for the operator; standard output says it failed.
        WriteText(STDERR_FILENO, text(*run));
        WriteText(STDOUT_FILENO,
                  asJson ? StoppedPreviewJson(gsLastError, kExitFailure, run->preprocessing)
                         : gsLastError + "\n");
        return kExitFailure;
    }
    WriteText(STDOUT_FILENO, asJson ? json(run->report) : text(*run));
    return static_cast<int>(run->result);
}

// A preview: what a run with these settings would do with each line.
int PreviewBatchCommand(const BatchOptions& options) {
    return ReadOnlyBatchCommand<PreviewReport>(options, PreviewCommand, PreviewRunText,
                                               PreviewJson);
}

// A verify: whether the target holds what each line says.
int VerifyBatchCommand(const BatchOptions& options) {
    return ReadOnlyBatchCommand<VerifyReport>(options, VerifyCommand, VerifyRunText, VerifyJson);
}

// Progress goes where a load's goes, but not beside JSON written to the terminal: that is read
// or copied there as one piece.
Progress ProgressOf(const BatchOptions& options) {
    const bool jsonOnTheTerminal =
        (options.command == Command::Preview || options.command == Command::Verify) &&
        options.format == PreviewFormat::Json && isatty(STDOUT_FILENO) == 1;
    return jsonOnTheTerminal ? Progress::Hidden : Progress::Shown;
}

int RunCommand(BatchOptions options) {
    if (!options.logFolder.empty()) platform::system::SetStateFolder(options.logFolder);
    if (options.command == Command::Help) {
        WriteText(STDOUT_FILENO, HelpText(platform::system::StateFolder()));
        return kExitSuccess;
    }
    if (options.command == Command::Version) {
        WriteText(STDOUT_FILENO, VersionText());
        return kExitSuccess;
    }
    glTargetWaitSeconds = options.targetWaitSeconds;
    if (options.command == Command::Resume) return ResumeLoad(options);
    TerminalWindow window(options.target, options.confirmLoad, ProgressOf(options),
                          options.verbosity);
    std::optional<StandardInputCopy> standardInput;
    RunSettings& files = options.settings;
    if (std::ranges::count(FileNamesOf(files), kStandardInputName) != 0) {
        standardInput.emplace();
        for (std::string* name : {&files.groupFile, &files.userFile, &files.relationshipFile}) {
            if (*name == kStandardInputName) *name = standardInput->path();
        }
        window.NameStandardInputCopy(standardInput->path());
    }
    const platform::system::InterruptHandler interrupts;
    switch (options.command) {
        case Command::Test:
            return TestCommand() ? kExitSuccess : kExitFailure;
        case Command::Check:
            return CheckCommand(options.settings);
        case Command::Preview:
            return PreviewBatchCommand(options);
        case Command::Verify:
            return VerifyBatchCommand(options);
        case Command::Export: {
            const RunResult result = ExportCommand(options.exportFolder, options.exportBuiltIn,
                                                   options.verbosity == Verbosity::Quiet);
            return result == RunResult::Stopped ? StoppedStatus() : static_cast<int>(result);
        }
        default:
            return LoadCommand(window, options);
    }
}

// Standard input and standard error that the process was started without are /dev/null,
// so that no file the run opens takes their place and receives what is meant for them.
// Standard output is where the outcome goes: without it the run does not start. Returns
// whether standard output is open.
bool SettleStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int devNull = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (devNull >= 0 && devNull != fd) {
                dup2(devNull, fd);
                close(devNull);
            }
        }
    }
    return fcntl(STDOUT_FILENO, F_GETFD) >= 0 || errno != EBADF;
}

// Whether the command writes a run log: a load, a resumed load and a check do; a preview, a
// verify, the test, the help and the version leave the last run's log as it is.
bool WritesRunLog(Command command) {
    return command == Command::Run || command == Command::Resume || command == Command::Check;
}

// A command whose outcome could not be written ends with its own status, whatever it did; the
// run log, when it writes one, holds the outcome.
int CheckedStatus(int status, Command command) {
    const int error = StandardOutputError();
    if (error == 0) return status;
    WriteText(STDERR_FILENO,
              std::string("orvenda: cannot write to standard output: ") + std::strerror(error) +
                  (WritesRunLog(command) ? "; the run log holds the outcome\n" : "\n"));
    return kExitOutput;
}

}  // namespace

int RunBatch(int argc, char** argv) {
    // A reader that went away (| head) is a failed write, reported, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (!SettleStandardStreams()) {
        WriteText(STDERR_FILENO, "orvenda: standard output is closed; nothing was done\n");
        return kExitOutput;
    }
    try {
        const auto parsed = ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc),
                                              platform::system::ComputerName());
        if (const auto* error = std::get_if<UsageError>(&parsed)) {
            WriteText(STDERR_FILENO,
                      error->message + "\nTry 'orvenda --help' for more information.\n");
            return kExitUsage;
        }
        const auto& options = std::get<BatchOptions>(parsed);
        return CheckedStatus(RunCommand(options), options.command);
    } catch (const std::exception& error) {
        WriteText(STDERR_FILENO, std::string("orvenda: ") + error.what() + "\n");
        return kExitFailure;
    }
}

}  // namespace orvenda::batch

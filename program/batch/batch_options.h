#pragma once

// The command line of a batch run: every setting of the main window, plus what a script needs
// instead of the window's buttons.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "program/batch/verbosity.h"
#include "program/commands/ok_command.h"
#include "program/run/run_window.h"

namespace orvenda::batch {

// In rising rank: --help wins over --version, and both over the commands.
enum class Command { Run, Preview, Verify, Resume, Check, Test, Export, Version, Help };

// How --preview and --verify write their report.
enum class PreviewFormat { Text, Json };

// The data file name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

struct BatchOptions {
    Command command = Command::Run;
    TargetSettings target;     // the machine option with this computer's name, PDC checked
    RunSettings settings;      // file names trimmed, as the window reads its boxes
    bool confirmLoad = false;  // --yes: OK to the question whether to start the load
    std::string logFolder;     // --log-dir, as an absolute path; empty for the usual folder
    PreviewFormat format = PreviewFormat::Text;  // --format, with --preview or --verify
    // --resume with --machine or --domain: the target the interrupted load goes on at instead
    // of its own; none to go on at its own.
    std::optional<TargetSettings> resumeTarget;
    // --dc-wait: how long a target that stopped answering is waited for, in seconds.
    int32_t targetWaitSeconds = 30;
    Verbosity verbosity = Verbosity::Normal;  // --quiet, --verbose
    std::string exportFolder;                 // --export, as an absolute path
    bool exportBuiltIn = false;               // --export-builtin
    // --passwords-out, as an absolute path; empty for none. --passwords-format its format.
    std::string passwordsOut;
    PasswordCopyFormat passwordsFormat = PasswordCopyFormat::UserPass;
};

// What is wrong with a command line, and its right form.
struct UsageError {
    std::string message;
};

// Reads the arguments after the program's name. `computerName` is the machine target's default.
std::variant<BatchOptions, UsageError> ParseBatchOptions(const std::vector<std::string>& arguments,
                                                         const std::string& computerName);

}  // namespace orvenda::batch

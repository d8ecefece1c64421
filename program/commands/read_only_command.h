#pragma once

// The commands that read the target and change nothing (the preview, the verify): the first
// part of a run, then their own pass, with the window in its running state meanwhile.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/commands/ok_command.h"
#include "program/commands/run_lock.h"
#include "program/run/run_state.h"
#include "program/run/run_window.h"

namespace orvenda {

template <typename Report>
struct ReadOnlyRun {
    // RunResult::Rejected when some line would fail or does not hold; RunResult::Stopped with
    // the reason in gsLastError when the report could not be made.
    RunResult result = RunResult::Stopped;
    Report report;
    std::vector<std::string> preprocessing;  // the lines a run's log would have up to the pass
};

// `pass(fileNames, report, preprocessing)` with `settings`' files (trimmed here). Without any
// file name it only says that one is needed and returns nothing. While another run uses the
// state folder it says so and returns a stopped run.
template <typename Report, typename Pass>
std::optional<ReadOnlyRun<Report>> ReadOnlyCommand(const RunSettings& settings, Pass pass) {
    RunWindow& window = MainWindow();
    const DataFileNames fileNames = FileNamesOf(settings);
    if (RefuseWithoutDataFiles(fileNames)) return std::nullopt;
    ReadOnlyRun<Report> run;
    const std::unique_ptr<RunLock> lock = LockForCommand();
    if (!lock) return run;

    window.ScreenRun();
    run.result = pass(fileNames, run.report, run.preprocessing);
    window.ScreenIdle();
    return run;
}

// "Preview stopped: <why>", then what pre-processing found, a line each.
std::string StoppedRunText(std::string_view command, const std::vector<std::string>& preprocessing);

}  // namespace orvenda

#pragma once

// The Preview command: what a run with the window's settings would do with each data line,
// worked out against the target without changing it (run_driver.h, PreviewDataLoad).

#include <optional>
#include <string>

#include "program/commands/read_only_command.h"
#include "program/preview/preview_report.h"
#include "program/run/run_state.h"

namespace orvenda {

using PreviewRun = ReadOnlyRun<PreviewReport>;

// Runs the preview with `settings` (file names trimmed here), with the window in its running
// state meanwhile. Without any file name it only says that one is needed and returns nothing.
// While another run uses the state folder it says so and returns a stopped preview.
std::optional<PreviewRun> PreviewCommand(const RunSettings& settings);

// The report of a preview that was made, or why it stopped and what pre-processing found.
std::string PreviewRunText(const PreviewRun& run);

}  // namespace orvenda

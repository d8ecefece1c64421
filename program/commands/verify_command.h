#pragma once

// The verify command of batch mode: whether the target holds what each data line says, after
// the action (run_driver.h, VerifyDataLoad). It changes nothing.

#include <optional>
#include <string>

#include "program/commands/read_only_command.h"
#include "program/run/run_state.h"
#include "program/verify/verify_report.h"

namespace orvenda {

using VerifyRun = ReadOnlyRun<VerifyReport>;

// Runs the verify with `settings`, as PreviewCommand runs a preview.
std::optional<VerifyRun> VerifyCommand(const RunSettings& settings);

// The report of a verify that was made, or why it stopped and what pre-processing found.
std::string VerifyRunText(const VerifyRun& run);

}  // namespace orvenda

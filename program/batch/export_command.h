#pragma once

// --export: the target's users, groups and memberships written as data files that load them
// into another target.

#include <string>

#include "program/run/run_state.h"

namespace orvenda::batch {

// Exports the target of the main window into `folder`, built-in accounts too when
// `withBuiltIn`; what it could not carry and its progress go to standard error (the progress
// unless `quiet`), its outcome to standard output. RunResult::Rejected when something was left
// out; RunResult::Stopped, the reason on standard error, when nothing was exported.
RunResult ExportCommand(const std::string& folder, bool withBuiltIn, bool quiet);

}  // namespace orvenda::batch

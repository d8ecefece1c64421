#pragma once

// The OK command: a whole run from the window's settings to its outcome, shown in the
// completion dialog and written as the last line of the run log.

#include <cstdint>
#include <optional>
#include <string>

#include "program/load/run_journal.h"
#include "program/run/run_state.h"

namespace orvenda {

struct RunSettings {
    std::string groupFile;
    std::string userFile;
    std::string relationshipFile;
    int32_t action = kActionAddIgnoreExisting;
    int32_t passwordOption = kPasswordNone;
    bool mustChange = true;
    bool pauses = true;  // the load's pause of a second every 100 lines
};

// The data files of `settings`, trimmed of spaces as the window reads its boxes.
DataFileNames FileNamesOf(const RunSettings& settings);

// True, after saying that one is needed, when no data file is named.
bool RefuseWithoutDataFiles(const DataFileNames& fileNames);

// The outcome message of a run, as logged.
std::string OutcomeMessage(RunResult result);

// The outcome message with what the operator should know besides: where the details are, or
// where generated passwords went; or, when the run could not write its log, where it was to
// be and what to do.
std::string CompletionText(RunResult result, const std::string& outcome);

// Writes a run's outcome as the last line of its log, when it has one. A log that cannot take
// it is reported in a box: the run is over, and the operator still learns why the log lacks it.
void LogOutcome(const std::string& outcome);

// Runs the load with `settings` (file names trimmed here) and reports its outcome. Without any
// file name it only says that one is needed and returns nothing. While another run uses the
// state folder it says so and returns RunResult::Stopped, touching no file.
std::optional<RunResult> OkCommand(const RunSettings& settings);

// Finishes the interrupted load that `interrupted` journals, as OkCommand runs a load, with the
// load's pause every 100 lines when `pauses`.
RunResult ResumeCommand(const RunJournal& interrupted, bool pauses);

}  // namespace orvenda

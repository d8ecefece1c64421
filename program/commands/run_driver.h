#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "program/load/run_journal.h"
#include "program/preview/preview_report.h"
#include "program/run/run_state.h"
#include "program/verify/verify_report.h"

namespace orvenda {

// Runs one data load: a fresh run log, the settings into the run state, pre-processing of all
// three files, then the target and load phase. Any failure ends the run with
// RunResult::Stopped and its text in gsLastError; nothing is logged for it here.
RunResult RunDataLoad(const std::string& groupFile, const std::string& userFile,
                      const std::string& relationshipFile, int32_t action, int32_t passwordOption,
                      bool mustChange);

// Finishes the load that `interrupted` journals: its files and settings, the run log and the
// password file appended to, every line it finished passed over. Stops, saying what changed
// and what to do, when a data file no longer holds what the interrupted load read.
RunResult ResumeDataLoad(const RunJournal& interrupted);

// The data lines of each file, in the order of the files.
using ItemCounts = std::array<int32_t, 3>;

// The first phase of a run alone: a fresh log, the action, every file pre-processed; the
// target is never contacted. Returns RunResult::Completed when a run would go on to the target,
// else RunResult::Stopped with the reason in gsLastError. `items` receives each file's count.
RunResult CheckDataFiles(const DataFileNames& fileNames, int32_t action, ItemCounts& items);

// A preview: the first phase of a run and its target lookup, then each data line forecast
// against the target (preview_pass.h) into `report`. Writes no run log, keeping its lines
// (what pre-processing found) in `preprocessing`, and changes nothing: no account, no password
// file, no test user. Returns RunResult::Rejected when some line would fail,
// RunResult::Completed when none would, else RunResult::Stopped with the reason in gsLastError.
RunResult PreviewDataLoad(const DataFileNames& fileNames, int32_t action, int32_t passwordOption,
                          PreviewReport& report, std::vector<std::string>& preprocessing);

// A verify, made as a preview is: each data line checked against what the target holds now
// (verify_pass.h) into `report`. Returns RunResult::Rejected when some line does not hold or a
// name is held twice, RunResult::Completed when all hold, else RunResult::Stopped with the
// reason in gsLastError.
RunResult VerifyDataLoad(const DataFileNames& fileNames, int32_t action, VerifyReport& report,
                         std::vector<std::string>& preprocessing);

}  // namespace orvenda

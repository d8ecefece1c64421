#pragma once

#include <cstdint>
#include <string>

#include "program/run/run_state.h"

namespace orvenda {

// Runs one data load: a fresh run log, the settings into the run state, pre-processing of all
// three files, then the target and load phase. Any failure ends the run with
// RunResult::Stopped and its text in gsLastError; nothing is logged for it here.
RunResult RunDataLoad(const std::string& groupFile, const std::string& userFile,
                      const std::string& relationshipFile, int32_t action, int32_t passwordOption,
                      bool mustChange);

}  // namespace orvenda

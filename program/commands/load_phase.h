#pragma once

#include <cstdint>
#include <string>

#include "program/run/run_state.h"

namespace orvenda {

// The second phase of a run, entered once every data file has pre-processed cleanly and
// together they hold `itemCount` items: finds and tests the target, asks the operator to
// confirm, then loads the files in their order. A stop raises a RunError with its text.
RunResult RunTargetAndLoadPhase(const DataFileNames& fileNames, int64_t itemCount);

}  // namespace orvenda

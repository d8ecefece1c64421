#pragma once

#include <cstdint>

#include "program/run/run_state.h"

namespace orvenda {

// The second phase of a run, entered once every data file has pre-processed cleanly and
// together they hold `itemCount` items.
RunResult RunTargetAndLoadPhase(int64_t itemCount);

}  // namespace orvenda

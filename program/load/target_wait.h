#pragma once

// The wait for a target that stopped answering in the middle of a load: a countdown, shown a
// second at a time, that the operator can cut short with Cancel.

#include <string>

#include "program/run/run_window.h"

namespace orvenda {

// "\\DC1 does not answer: trying it again in 12 s".
std::string TargetWaitText(const std::string& server, int secondsLeft);

// Waits `seconds` for `server` with the countdown shown; false when the operator confirmed a
// cancel meanwhile.
bool WaitForTarget(RunWindow& window, const std::string& server, int seconds);

}  // namespace orvenda

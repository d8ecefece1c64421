#include "program/run/load_phase.h"

#include <string>

#include "program/run/run_error.h"

namespace orvenda {

RunResult RunTargetAndLoadPhase(int64_t itemCount) {
    // Reaching the account database is not built yet; stop honestly with nothing changed.
    throw RunError("Pre-processing found " + std::to_string(itemCount) +
                   " item(s), but loading into an account database is not built yet. "
                   "Nothing was changed.");
}

}  // namespace orvenda

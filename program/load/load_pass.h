#pragma once

#include <string>

#include "program/load/line_dispatch.h"
#include "program/run/run_state.h"

namespace orvenda {

// Applies one data file to the target (gsServer), one account operation per valid data line,
// under the run's action and the file's directives. Invalid lines and rejected items are
// logged and passed over; each data line is counted in the file's gLoadTallies entry. The window's
// progress moves and its events run once per step, so the operator can cancel: a confirmed cancel
// returns LoadResult::Abandoned with glAbandonLine set, once every line read is finished.
// `dispatch` applies the valid lines elsewhere (a spread load's workers); without it each is
// applied here, on gsServer.
LoadResult LoadFile(FileKind kind, const std::string& fileName, LineDispatch* dispatch = nullptr);

}  // namespace orvenda

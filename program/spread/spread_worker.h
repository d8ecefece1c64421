#pragma once

// The part of a spread load that runs in each DC's worker process: applies the lines it is
// sent on its DC, one after the other, and says what came of each.

#include "program/spread/spread_messages.h"

namespace orvenda {

// Takes `setup` as the settings of every line from now on (gsServer, the action, the state
// folder of the password records).
void SetUpWorker(const WorkerSetup& setup);

// Applies the line of `request` on the worker's DC, once the accounts it awaits have
// replicated there (or have been waited for long enough), and returns its outcome with the
// lines it wrote to the run log.
AppliedLine ApplyRequestedLine(const LineRequest& request);

// Serves the parent on the socket `fd` until it closes it: the setup, then one outcome per
// line. Returns the process's exit status.
int ServeSpreadLoad(int fd);

}  // namespace orvenda

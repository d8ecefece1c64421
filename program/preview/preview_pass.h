#pragma once

// A preview of a whole load: each data file read as the load reads it, and each line
// forecast against the target instead of applied.

#include "program/preview/preview_report.h"
#include "program/run/run_state.h"

namespace orvenda {

// Forecasts the files of `fileNames` in the load's order, on the target gsServer, under the
// run's settings; every file has been pre-processed in this run. Reads the target and writes
// nothing. Raises a RunError when the target cannot be read, or when the operator cancels.
PreviewReport PreviewLoad(const DataFileNames& fileNames);

}  // namespace orvenda

#pragma once

// A verify of a whole load: each data file read as the load reads it, and each line checked
// against what the target holds now.

#include "program/run/run_state.h"
#include "program/verify/verify_report.h"

namespace orvenda {

// Checks the files of `fileNames` on the target gsServer under the run's action; every file
// has been pre-processed in this run. Reads the target and writes nothing. Raises a RunError
// when the target cannot be read, or when the operator cancels.
VerifyReport VerifyLoad(const DataFileNames& fileNames);

}  // namespace orvenda

#pragma once

// The table that ends a batch load on standard error: what became of each file's data lines,
// how long the run took and how fast the load changed accounts.

#include <string>

#include "program/run/run_state.h"

namespace orvenda::batch {

struct RunTimes {
    double runSeconds = 0;   // from the start of the run to its end, questions included
    double loadSeconds = 0;  // from the first line of the first file to the end
};

// A row per named file (`fileNames` by kind), a total row, and the times:
//
//   File           Lines  Created  Updated  Unchanged  Deleted  Failed
//   Users              3        2        0          1        0       0
//   Total              3        2        0          1        0       0
//   Run time 4.2 s, load 1.5 s: 1.3 accounts per second (created, updated or deleted)
std::string SummaryTable(const DataFileNames& fileNames, const std::array<LoadTally, 3>& tallies,
                         const RunTimes& times);

}  // namespace orvenda::batch

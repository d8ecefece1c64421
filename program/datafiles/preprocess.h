#pragma once

#include <cstdint>
#include <string>

#include "program/run/run_state.h"

namespace orvenda {

// Checks the line format of one data file before anything is loaded: every directive must be
// accepted in its kind and every data line must hold a field separator. Each format error is
// logged with its line number and the whole file is always read. `lines` receives the number
// of physical lines and `items` the number of data lines after the first `linesLoadedBefore`
// (the lines an interrupted load finished, when the run resumes it); with an empty file name
// nothing is done and both keep their values.
PreprocessResult PreprocessFile(FileKind kind, const std::string& fileName, int32_t& lines,
                                int32_t& items, int32_t linesLoadedBefore = 0);

}  // namespace orvenda

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "program/run/load_tally.h"

namespace orvenda {

// A data line that the load has finished, told as it happens.
struct FinishedLine {
    std::string_view fileName;  // as the run names the file
    int32_t number = 0;         // the line's number in its file
    std::string_view account;   // the line's first field; empty for an invalid line
    LineOutcome outcome = LineOutcome::Unchanged;
    std::span<const std::string> errors;  // why it failed, as the run log words it
};

}  // namespace orvenda

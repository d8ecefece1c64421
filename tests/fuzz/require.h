#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "program/run/run_error.h"

namespace orvenda::fuzz {

// A property every input must keep: a broken one stops the fuzzer, which saves the input.
inline void Require(bool holds, std::string_view property) {
    if (holds) return;
    std::fprintf(stderr, "Property broken: %.*s\n", static_cast<int>(property.size()),
                 property.data());
    std::abort();
}

// True when `work` raises a RunError, the refusal that stops a run with its message.
template <typename Work>
bool RaisesRunError(Work work) {
    try {
        work();
    } catch (const RunError&) {
        return true;
    }
    return false;
}

}  // namespace orvenda::fuzz

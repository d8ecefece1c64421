#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orvenda::fuzz {

// A property every input must keep: a broken one stops the fuzzer, which saves the input.
inline void Require(bool holds, std::string_view property) {
    if (holds) return;
    std::fprintf(stderr, "Property broken: %.*s\n", static_cast<int>(property.size()),
                 property.data());
    std::abort();
}

}  // namespace orvenda::fuzz

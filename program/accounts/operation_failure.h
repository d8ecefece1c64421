#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvenda {

// How every account operation reports a library call: false for status 0; otherwise the run
// log gets `lineStart` followed by the status's text (with `firstColumn` as WriteLog takes
// it), and the result is true.
bool LoggedFailure(int32_t status, std::string_view lineStart,
                   std::optional<std::string_view> firstColumn = std::nullopt);

}  // namespace orvenda

#pragma once

#include <optional>
#include <string_view>

#include "program/accounts/operation_result.h"

namespace orvenda {

// How every account operation reports a library call: false for status 0; otherwise the run
// log gets `lineStart` followed by the status's text (with `firstColumn` as WriteLog takes
// it), then the library's explanation of the failure reaches the operator
// (problem_report.h), and the result is true.
bool LoggedFailure(const CallOutcome& call, std::string_view lineStart,
                   std::optional<std::string_view> firstColumn = std::nullopt);

// LoggedFailure for a call of `result`: a failure is also kept in `result`, which is failed.
bool NoteFailedCall(OperationResult& result, const CallOutcome& call, std::string_view lineStart,
                    std::optional<std::string_view> firstColumn = std::nullopt);

// Logs `text`, a failure of `result` that is no library call's, keeps it there and fails it.
void NoteFailure(OperationResult& result, std::string text);

}  // namespace orvenda

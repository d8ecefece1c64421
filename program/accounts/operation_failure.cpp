/*
 * Turns a failed library call into a log line, a report to the operator and a failed
 * OperationResult, with NoteFailedCall building on LoggedFailure. Both take their wording from
 * FailureText, so the log and the kept error agree.
 */
#include "program/accounts/operation_failure.h"

#include <string>
#include <utility>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/run/problem_report.h"
#include "program/run/run_log.h"

namespace orvenda {

namespace {

std::string FailureText(const CallOutcome& call, std::string_view lineStart) {
    return std::string(lineStart) + NetErrorText(call.status);
}

}  // namespace

bool LoggedFailure(const CallOutcome& call, std::string_view lineStart,
                   std::optional<std::string_view> firstColumn) {
    // Success leaves no trace, so callers can pass every outcome without testing it first.
    if (call.status == halvern::kSuccess) return false;
    WriteLog(FailureText(call, lineStart), firstColumn);
    ReportLibraryProblem(call.problem);
    return true;
}

bool NoteFailedCall(OperationResult& result, const CallOutcome& call, std::string_view lineStart,
                    std::optional<std::string_view> firstColumn) {
    if (!LoggedFailure(call, lineStart, firstColumn)) return false;
    result.errors.push_back(FailureText(call, lineStart));
    result.failed = true;
    return true;
}

void NoteFailure(OperationResult& result, std::string text) {
    // Logged before the move below, which gives the string's contents away.
    WriteLog(text);
    result.errors.push_back(std::move(text));
    result.failed = true;
}

}  // namespace orvenda

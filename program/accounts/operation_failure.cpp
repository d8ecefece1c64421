#include "program/accounts/operation_failure.h"

#include <string>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/run/problem_report.h"
#include "program/run/run_log.h"

namespace orvenda {

bool LoggedFailure(const CallOutcome& call, std::string_view lineStart,
                   std::optional<std::string_view> firstColumn) {
    if (call.status == halvern::kSuccess) return false;
    WriteLog(std::string(lineStart) + NetErrorText(call.status), firstColumn);
    ReportLibraryProblem(call.problem);
    return true;
}

}  // namespace orvenda

#include "program/accounts/operation_result.h"

#include <utility>

#include "program/accounts/halvern_binding.h"

namespace orvenda {

bool NeverRetry(int /*refusals*/) { return false; }

CallOutcome OperationResult::Call(CallStep step, std::string account, std::string group,
                                  const std::function<int32_t()>& call,
                                  const RetryDecision& retry) {
    CallOutcome outcome;
    outcome.step = step;
    outcome.account = std::move(account);
    outcome.group = std::move(group);
    int refusals = 0;
    outcome.status = call();
    while (outcome.status == kInsufficientResources && retry(++refusals)) {
        ++outcome.retries;
        outcome.status = call();
    }
    if (outcome.status != halvern::kSuccess) outcome.problem = halvern::LastProblem();
    calls.push_back(outcome);
    return outcome;
}

}  // namespace orvenda

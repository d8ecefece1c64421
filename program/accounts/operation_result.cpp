#include "program/accounts/operation_result.h"

#include <algorithm>
#include <utility>

#include "program/accounts/halvern_binding.h"

namespace orvenda {

namespace {

// The platform's statuses for a server that cannot be reached, or that went away mid-call.
constexpr int32_t kUnreachableStatuses[] = {
    53,    // ERROR_BAD_NETPATH
    59,    // ERROR_UNEXP_NET_ERR
    64,    // ERROR_NETNAME_DELETED
    1722,  // RPC_S_SERVER_UNAVAILABLE
    1726,  // RPC_S_CALL_FAILED
    1727,  // RPC_S_CALL_FAILED_DNE
};

}  // namespace

bool NeverRetry(int /*refusals*/) { return false; }

bool OperationResult::TargetUnreachable() const {
    return std::ranges::any_of(calls, [](const CallOutcome& call) {
        return std::ranges::find(kUnreachableStatuses, call.status) !=
               std::end(kUnreachableStatuses);
    });
}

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

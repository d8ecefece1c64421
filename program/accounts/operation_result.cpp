/*
 * Makes an operation's library calls, repeats those refused for want of resources, and keeps each
 * final outcome in `calls`. The later questions, such as whether the target was unreachable or
 * what the line came to, are answered by scanning that list. `failed` is not set here, so a caller
 * must note failures before it asks OutcomeOf.
 */
#include "program/accounts/operation_result.h"

#include <algorithm>
#include <utility>

#include "program/accounts/halvern_binding.h"

namespace orvenda {

namespace {

bool Made(const OperationResult& result, std::initializer_list<CallStep> steps) {
    return std::ranges::any_of(result.calls, [&](const CallOutcome& call) {
        return call.status == halvern::kSuccess &&
               std::ranges::find(steps, call.step) != steps.end();
    });
}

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

bool IsUnreachableStatus(int32_t status) {
    return std::ranges::find(kUnreachableStatuses, status) != std::end(kUnreachableStatuses);
}

bool NeverRetry(int /*refusals*/) { return false; }

int32_t CallWhileRefused(const std::function<int32_t()>& call, const RetryDecision& retry,
                         int* retries) {
    int madeAgain = 0;
    int32_t status = call();
    // For statuses 1450, 1450, 0, `retry` is asked with 1, then 2, and the count ends at 2. If it
    // declines, 1450 is returned like any other failure.
    while (status == kInsufficientResources && retry(madeAgain + 1)) {
        ++madeAgain;
        status = call();
    }
    if (retries != nullptr) *retries = madeAgain;
    return status;
}

bool OperationResult::TargetUnreachable() const {
    return std::ranges::any_of(
        calls, [](const CallOutcome& call) { return IsUnreachableStatus(call.status); });
}

bool OperationResult::NoRelativeIdsLeft() const {
    return std::ranges::any_of(
        calls, [](const CallOutcome& call) { return call.status == kNoRelativeIds; });
}

CallOutcome OperationResult::Call(CallStep step, std::string account, std::string group,
                                  const std::function<int32_t()>& call,
                                  const RetryDecision& retry) {
    CallOutcome outcome;
    outcome.step = step;
    outcome.account = std::move(account);
    outcome.group = std::move(group);
    outcome.status = CallWhileRefused(call, retry, &outcome.retries);
    // Read straight after the failed call, before the operation makes another.
    if (outcome.status != halvern::kSuccess) outcome.problem = halvern::LastProblem();
    calls.push_back(outcome);
    return outcome;
}

LineOutcome OutcomeOf(const OperationResult& result) {
    // Tested first because earlier calls may have succeeded: an account created but then refused a
    // membership is a failed line.
    if (result.failed) return LineOutcome::Failed;
    if (Made(result, {CallStep::Create, CallStep::AddMember})) return LineOutcome::Created;
    if (Made(result, {CallStep::Update})) return LineOutcome::Updated;
    if (Made(result, {CallStep::Delete, CallStep::RemoveMember})) return LineOutcome::Deleted;
    // Successful lookups alone end here, as does a result with no calls.
    return LineOutcome::Unchanged;
}

}  // namespace orvenda

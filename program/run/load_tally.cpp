#include "program/run/load_tally.h"

#include <algorithm>

#include "program/accounts/halvern_binding.h"

namespace orvenda {
namespace {

bool Made(const OperationResult& result, std::initializer_list<CallStep> steps) {
    return std::ranges::any_of(result.calls, [&](const CallOutcome& call) {
        return call.status == halvern::kSuccess &&
               std::ranges::find(steps, call.step) != steps.end();
    });
}

std::size_t IndexOf(LineOutcome outcome) { return static_cast<std::size_t>(outcome); }

}  // namespace

LineOutcome OutcomeOf(const OperationResult& result) {
    if (result.failed) return LineOutcome::Failed;
    if (Made(result, {CallStep::Create, CallStep::AddMember})) return LineOutcome::Created;
    if (Made(result, {CallStep::Update})) return LineOutcome::Updated;
    if (Made(result, {CallStep::Delete, CallStep::RemoveMember})) return LineOutcome::Deleted;
    return LineOutcome::Unchanged;
}

void LoadTally::Count(LineOutcome outcome) {
    ++lines;
    ++outcomes[IndexOf(outcome)];
}

int32_t LoadTally::Of(LineOutcome outcome) const { return outcomes[IndexOf(outcome)]; }

void LoadTally::Recount(LineOutcome from, LineOutcome to) {
    --outcomes[IndexOf(from)];
    ++outcomes[IndexOf(to)];
}

int32_t LoadTally::Changes() const {
    return Of(LineOutcome::Created) + Of(LineOutcome::Updated) + Of(LineOutcome::Deleted);
}

}  // namespace orvenda

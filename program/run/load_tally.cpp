/*
 * Keeps one count per outcome in an array indexed by the enum's value, so LineOutcome must stay
 * numbered from 0 without gaps.
 */
#include "program/run/load_tally.h"

namespace orvenda {
namespace {

std::size_t IndexOf(LineOutcome outcome) { return static_cast<std::size_t>(outcome); }

}  // namespace

void LoadTally::Count(LineOutcome outcome) {
    ++lines;
    ++outcomes[IndexOf(outcome)];
}

int32_t LoadTally::Of(LineOutcome outcome) const { return outcomes[IndexOf(outcome)]; }

// Moves a line between outcomes; the total in `lines` stays the same.
void LoadTally::Recount(LineOutcome from, LineOutcome to) {
    --outcomes[IndexOf(from)];
    ++outcomes[IndexOf(to)];
}

int32_t LoadTally::Changes() const {
    return Of(LineOutcome::Created) + Of(LineOutcome::Updated) + Of(LineOutcome::Deleted);
}

}  // namespace orvenda

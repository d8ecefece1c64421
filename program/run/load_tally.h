#pragma once

// What the load made of the data lines of each file: the counts behind the batch summary.

#include <array>
#include <cstdint>


namespace orvenda {

// One outcome per data line. A line that changed several things (a user joining three groups)
// counts once, under the first of created, updated and deleted that it did.
// Unconfirmed: held back until a controller that died answers again (unconfirmed_lines.h).
enum class LineOutcome { Created, Updated, Unchanged, Deleted, Failed, Unconfirmed };

inline constexpr LineOutcome kAllLineOutcomes[] = {LineOutcome::Created, LineOutcome::Updated,
                                                   LineOutcome::Unchanged, LineOutcome::Deleted,
                                                   LineOutcome::Failed,
                                                   LineOutcome::Unconfirmed};

struct LoadTally {
    int32_t lines = 0;  // data lines read, valid or not
    std::array<int32_t, std::size(kAllLineOutcomes)> outcomes{};

    void Count(LineOutcome outcome);
    int32_t Of(LineOutcome outcome) const;
    // A line counted under `from` turned out to be `to`.
    void Recount(LineOutcome from, LineOutcome to);
    // Lines that changed the target: created, updated or deleted.
    int32_t Changes() const;
};

}  // namespace orvenda

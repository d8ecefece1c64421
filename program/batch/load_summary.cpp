/*
 * Formats the closing table of a load as one string and leaves the printing to the caller.
 * SummaryTable turns each named file's tally into a line through Row, adds the tallies up for the
 * total row, then appends the unconfirmed count when there is one, and the times.
 */
#include "program/batch/load_summary.h"

#include <cstdio>
#include <string_view>

#include "program/batch/file_labels.h"

namespace orvenda::batch {
namespace {

constexpr int kLabelWidth = 13;  // "Relationships"

std::string Row(std::string_view label, const LoadTally& tally) {
    char row[160];
    // The column widths match the header text in SummaryTable, so the two must change together.
    // The label's size is passed as the precision because a string_view need not end in a null
    // character.
    std::snprintf(row, sizeof row, "%-*.*s %6d %8d %8d %10d %8d %7d\n", kLabelWidth,
                  static_cast<int>(label.size()), label.data(), tally.lines,
                  tally.Of(LineOutcome::Created), tally.Of(LineOutcome::Updated),
                  tally.Of(LineOutcome::Unchanged), tally.Of(LineOutcome::Deleted),
                  tally.Of(LineOutcome::Failed));
    return row;
}

}  // namespace

std::string SummaryTable(const DataFileNames& fileNames, const std::array<LoadTally, 3>& tallies,
                         const RunTimes& times) {
    std::string table = "File           Lines  Created  Updated  Unchanged  Deleted  Failed\n";
    LoadTally total;
    for (const FileKind kind : kAllFileKinds) {
        // The arrays start at 0 where the kinds start at 1.
        const auto index = static_cast<std::size_t>(kind) - 1;
        if (fileNames[index].empty()) continue;
        const LoadTally& tally = tallies[index];
        table += Row(ContentsLabelOf(kind), tally);
        total.lines += tally.lines;
        for (std::size_t outcome = 0; outcome < total.outcomes.size(); ++outcome) {
            total.outcomes[outcome] += tally.outcomes[outcome];
        }
    }
    table += Row("Total", total);
    // Unconfirmed lines have no column in the table, so they get a sentence of their own.
    if (const int32_t held = total.Of(LineOutcome::Unconfirmed); held > 0) {
        table += "Unconfirmed " + std::to_string(held) +
                 " line(s): held back until a domain controller that died answers again\n";
    }
    // With no load time the rate is 0 instead of a division by zero; 2 changes in 1.5 s show as
    // 1.3.
    const double perSecond = times.loadSeconds > 0 ? total.Changes() / times.loadSeconds : 0;
    char timeLine[160];
    std::snprintf(timeLine, sizeof timeLine,
                  "Run time %.1f s, load %.1f s: %.1f accounts per second (created, updated or "
                  "deleted)\n",
                  times.runSeconds, times.loadSeconds, perSecond);
    return table + timeLine;
}

}  // namespace orvenda::batch

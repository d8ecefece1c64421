/*
 * Keeps the lines applied recently and, in upper case, the account names that wait for a
 * controller. Lines come in through NoteApplied and leave by age or through TakeRecent; names come
 * in through Await, and NeedsAwaited tests later lines against them. Both live in one record, made
 * on first use and dropped by ForgetUnconfirmedLines, while the number of held lines is summed
 * from the load's tallies.
 */
#include "program/load/unconfirmed_lines.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace orvenda {
namespace {

std::string UpperCase(std::string name) {
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

std::optional<UnconfirmedLines>& Record() {
    static std::optional<UnconfirmedLines> record;
    return record;
}

}  // namespace

void UnconfirmedLines::NoteApplied(RecentLine line) {
    // Lines out of the margin are dropped as they go, so the record stays small.
    std::erase_if(recent_, [&](const RecentLine& old) {
        return line.appliedAt - old.appliedAt > kReplicationMargin;
    });
    recent_.push_back(std::move(line));
}

std::vector<RecentLine> UnconfirmedLines::TakeRecent(Clock::time_point now) {
    // The exchange empties the record, so a second call returns only lines noted since.
    std::vector<RecentLine> recent = std::exchange(recent_, {});
    std::erase_if(
        recent, [&](const RecentLine& line) { return now - line.appliedAt > kReplicationMargin; });
    return recent;
}

void UnconfirmedLines::Await(const std::vector<std::string>& names, const std::string& controller) {
    for (const std::string& name : names) awaitedNames_.insert(UpperCase(name));
    awaitedController_ = controller;
}

bool UnconfirmedLines::NeedsAwaited(const std::vector<std::string>& names) const {
    return std::ranges::any_of(
        names, [&](const std::string& name) { return awaitedNames_.contains(UpperCase(name)); });
}

int32_t UnconfirmedLineCount() {
    int32_t held = 0;
    for (const LoadTally& tally : gLoadTallies) held += tally.Of(LineOutcome::Unconfirmed);
    return held;
}

std::string UnconfirmedNote() {
    const int32_t held = UnconfirmedLineCount();
    // Returns before the record is touched, so asking for the note does not create one.
    if (held == 0) return {};
    return "\r\n" + std::to_string(held) + " line(s) unconfirmed until " +
           LoadUnconfirmedLines().awaitedController() +
           " returns: once it answers, orvenda --resume settles them.";
}

UnconfirmedLines& LoadUnconfirmedLines() {
    if (!Record()) Record().emplace();
    return *Record();
}

// Destroys the record, so a reference got from LoadUnconfirmedLines must not be kept across this
// call.
void ForgetUnconfirmedLines() { Record().reset(); }

}  // namespace orvenda

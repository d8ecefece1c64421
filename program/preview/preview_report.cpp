/*
 * Gives outcomes and repeat effects their fixed words, sorts outcomes into failures and successes,
 * and counts them by file and for the whole report. The counts are worked out from the lines at
 * each call and not stored, so they cannot fall out of step with them. IsFailure and
 * SummaryOutcome each decide on their own what has failed, so a new outcome has to be fitted into
 * both.
 */
#include "program/preview/preview_report.h"

#include <algorithm>

namespace orvenda {

// These words are also the keys and values of the JSON report, so changing one changes what
// scripts read.
std::string_view OutcomeWord(PreviewOutcome outcome) {
    switch (outcome) {
        case PreviewOutcome::Create:
            return "create";
        case PreviewOutcome::Update:
            return "update";
        case PreviewOutcome::Unchanged:
            return "exists";
        case PreviewOutcome::Delete:
            return "delete";
        case PreviewOutcome::MembershipAdded:
            return "membership-added";
        case PreviewOutcome::MembershipRemoved:
            return "membership-removed";
        case PreviewOutcome::NotFound:
            return "not-found";
        case PreviewOutcome::BuiltIn:
            return "built-in";
        case PreviewOutcome::NameTaken:
            return "name-taken";
        case PreviewOutcome::PasswordRefused:
            return "password-refused";
        case PreviewOutcome::GroupMissing:
            return "group-missing";
        case PreviewOutcome::MemberMissing:
            return "member-missing";
        case PreviewOutcome::AlreadyMember:
            return "already-member";
        case PreviewOutcome::NotMember:
            return "not-member";
        case PreviewOutcome::Invalid:
            break;
    }
    return "invalid";
}

// Relies on the order of the enum: NotFound and whatever is declared after it are failures. A new
// outcome that is no failure must therefore stand before NotFound.
bool IsFailure(PreviewOutcome outcome) { return outcome >= PreviewOutcome::NotFound; }

LineOutcome SummaryOutcome(PreviewOutcome outcome) {
    switch (outcome) {
        case PreviewOutcome::Create:
        case PreviewOutcome::MembershipAdded:
            return LineOutcome::Created;
        case PreviewOutcome::Update:
            return LineOutcome::Updated;
        case PreviewOutcome::Unchanged:
            return LineOutcome::Unchanged;
        case PreviewOutcome::Delete:
        case PreviewOutcome::MembershipRemoved:
            return LineOutcome::Deleted;
        // Whatever is not listed above counts as failed, so a new successful outcome needs its own
        // case here.
        default:
            return LineOutcome::Failed;
    }
}

std::string_view RepeatWord(RepeatEffect effect) {
    switch (effect) {
        case RepeatEffect::Nothing:
            return "nothing";
        case RepeatEffect::UpdateAgain:
            return "update-again";
        case RepeatEffect::Fail:
            break;
    }
    return "fail";
}

int32_t FilePreview::Count(PreviewOutcome outcome) const {
    // Compares the `outcome` member of each line, so a file without lines gives 0.
    return static_cast<int32_t>(std::ranges::count(lines, outcome, &PreviewLine::outcome));
}

int32_t FilePreview::Failures() const {
    return static_cast<int32_t>(
        std::ranges::count_if(lines, [](const PreviewLine& l) { return IsFailure(l.outcome); }));
}

// Adds up lines, not accounts: one account refused on two lines counts twice.
int32_t PreviewReport::Failures() const {
    int32_t failures = 0;
    for (const FilePreview& file : files) failures += file.Failures();
    return failures;
}

}  // namespace orvenda

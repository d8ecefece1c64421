#pragma once

// What a preview found: for each data line of each file, what a run with the same settings
// would do with it, and the counts per file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/run/load_tally.h"
#include "program/run/run_state.h"

namespace orvenda {

// What a run would do with one data line. The ones from NotFound on make the line fail.
enum class PreviewOutcome {
    Create,             // the account would be made
    Update,             // the account exists and would be updated (add, update existing)
    Unchanged,          // the account exists and would be left as it is (add, ignore existing)
    Delete,             // the account would be deleted
    MembershipAdded,    // every membership of the line would be made
    MembershipRemoved,  // every membership of the line would be removed
    NotFound,           // the account to delete or change does not exist
    BuiltIn,            // the account to delete is a built-in one, which the run refuses
    NameTaken,          // an account of another kind holds the name
    PasswordRefused,    // the new user's password is shorter than the target's policy allows
    GroupMissing,       // a group of the line does not exist (or is of the other kind)
    MemberMissing,      // a member of the line does not exist (or cannot be a member)
    AlreadyMember,      // a membership to add is already there
    NotMember,          // a membership to remove is not there
    Invalid,            // the line is invalid: the run logs it and goes on
};

inline constexpr PreviewOutcome kAllPreviewOutcomes[] = {
    PreviewOutcome::Create,          PreviewOutcome::Update,
    PreviewOutcome::Unchanged,       PreviewOutcome::Delete,
    PreviewOutcome::MembershipAdded, PreviewOutcome::MembershipRemoved,
    PreviewOutcome::NotFound,        PreviewOutcome::BuiltIn,
    PreviewOutcome::NameTaken,       PreviewOutcome::PasswordRefused,
    PreviewOutcome::GroupMissing,    PreviewOutcome::MemberMissing,
    PreviewOutcome::AlreadyMember,   PreviewOutcome::NotMember,
    PreviewOutcome::Invalid,
};

// The outcome's word in the report ("create", "name-taken", ...).
std::string_view OutcomeWord(PreviewOutcome outcome);

bool IsFailure(PreviewOutcome outcome);

// How the run's summary would count the line.
LineOutcome SummaryOutcome(PreviewOutcome outcome);

struct PreviewLine {
    int32_t line = 0;
    std::string kind;  // "user", "global-group", "local-group", "membership"; "" when invalid
    std::string name;  // the account the line names; "" when invalid
    PreviewOutcome outcome = PreviewOutcome::Invalid;
    std::vector<std::string> fields;  // of an update: the fields that would change
    std::string reason;               // why it would fail, or what the outcome hides
};

// What the lines after the first do to an account that one file names on several lines.
enum class RepeatEffect {
    Nothing,      // it exists by then, and "Add (ignore existing)" leaves it as it is
    UpdateAgain,  // "Add (update existing)" updates it again, each with its own fields
    Fail,         // it is deleted by then, so they find no account to delete
};

// "nothing", "update-again" or "fail", as the report has it.
std::string_view RepeatWord(RepeatEffect effect);

// An account named on more than one line of one file.
struct RepeatedAccount {
    std::string kind;  // "user", "global-group", "local-group", as its first line has it
    std::string name;  // as its first line writes it
    std::vector<int32_t> lines;
    int32_t winner = 0;  // the line whose account, or whose deletion, the load leaves
    RepeatEffect later = RepeatEffect::Nothing;
};

struct FilePreview {
    std::string fileName;  // empty: no file of this kind
    std::vector<PreviewLine> lines;
    std::vector<RepeatedAccount> repeated;  // in the order of their first lines

    int32_t Count(PreviewOutcome outcome) const;
    int32_t Failures() const;
};

struct PreviewReport {
    std::string server;
    int32_t action = kActionAddIgnoreExisting;
    // The target's minimum password length, when the preview needed and could read it.
    std::optional<int32_t> minPasswordLength;
    std::vector<std::string> notes;  // what the preview cannot know in advance
    // Why a run would stop before its load, whatever its lines; empty when it would not.
    std::string runStop;
    std::array<FilePreview, 3> files;  // by kind, in the order of the kinds

    int32_t Failures() const;
    // Whether a run would stop, or fail on some line.
    bool AnyFailure() const { return !runStop.empty() || Failures() > 0; }
};

}  // namespace orvenda

/*
 * Forecasts what a load would do with a line, without changing the target. Each forecast looks up
 * the accounts and memberships in state_, picks an outcome, and plans the resulting change back
 * into state_, so later lines are judged as if earlier ones had been applied. Lines must therefore
 * be forecast in the load's order. Group and user lines share SettledByWhatIsHeld and go on to a
 * creation only when it leaves the line open.
 */
#include "program/preview/line_forecast.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/system/unicode_text.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/target_rules.h"
#include "program/load/passwords.h"
#include "program/preview/membership_pairs.h"

namespace orvenda {
namespace {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// "user 'jsmith'"; for no account, "no account 'jsmith'".
std::string Described(AccountKind kind, const std::string& name) {
    return KindName(kind) + " " + Quoted(name);
}

// The fields of `wanted` whose text differs from `held`.
std::vector<std::string> ChangedFields(const PlannedAccount& held, const PlannedAccount& wanted) {
    // Only fields of `wanted` are compared: one that is held but not wanted is not reported, and
    // one that is wanted but not held counts as changed.
    std::vector<std::string> changed;
    for (const auto& [field, text] : wanted.fields) {
        const auto current = held.fields.find(field);
        if (current == held.fields.end() || current->second != text) changed.push_back(field);
    }
    return changed;
}

}  // namespace

PreviewLine LineForecast::Forecast(FileKind kind, const FieldSet& fields,
                                   const DirectiveState& directives) {
    switch (kind) {
        case FileKind::Group:
            return ForecastGroup(fields, directives.groupType);
        case FileKind::User:
            return ForecastUser(fields);
        case FileKind::Relationship:
            break;
    }
    return ForecastRelationship(fields, directives);
}

// Returns false, with the outcome still unset, only when the action is not a delete and no account
// holds the name; the caller then decides on the creation. Otherwise the line is settled, and any
// change to the account is already planned.
bool LineForecast::SettledByWhatIsHeld(PreviewLine& line, const PlannedAccount& wanted) {
    const PlannedAccount held = state_.Account(line.name);
    if (glAction == kActionDelete) {
        if (held.kind == wanted.kind && IsBuiltInAccount(line.name)) {
            line.outcome = PreviewOutcome::BuiltIn;
            line.reason = NetErrorText(kSpecialAccount);
        } else if (held.kind == wanted.kind) {
            line.outcome = PreviewOutcome::Delete;
            // An empty account is planned over the name, so that later lines no longer find the
            // deleted one.
            state_.Plan(line.name, {});
        } else {
            // Also reached when the name belongs to another kind: deleting user 'sales' where
            // 'sales' is a group reports that there is no such user.
            line.outcome = PreviewOutcome::NotFound;
            line.reason = "there is no " + Described(wanted.kind, line.name);
        }
    } else if (held.kind == wanted.kind) {
        if (glAction == kActionAddIgnoreExisting) {
            line.outcome = PreviewOutcome::Unchanged;
        } else {
            line.outcome = PreviewOutcome::Update;
            // May come out empty when the texts already agree; the outcome is still an update.
            line.fields = ChangedFields(held, wanted);
            state_.Plan(line.name, wanted);
        }
    } else if (held.kind != AccountKind::None) {
        line.outcome = PreviewOutcome::NameTaken;
        line.reason = "the name is held by a " + KindName(held.kind);
    } else {
        return false;
    }
    return true;
}

PreviewLine LineForecast::ForecastGroup(const FieldSet& fields, GroupType type) {
    const AccountKind kind =
        type == GroupType::Global ? AccountKind::GlobalGroup : AccountKind::LocalGroup;
    PreviewLine line;
    line.kind = kind == AccountKind::GlobalGroup ? "global-group" : "local-group";
    line.name = fields.Value("Name");
    const PlannedAccount wanted{kind, {{"Comment", fields.Value("Comment")}}};
    if (!SettledByWhatIsHeld(line, wanted)) {
        line.outcome = PreviewOutcome::Create;
        state_.Plan(line.name, wanted);
    }
    return line;
}

PreviewLine LineForecast::ForecastUser(const FieldSet& fields) {
    PreviewLine line;
    line.kind = "user";
    line.name = fields.Value("Name");
    PlannedAccount wanted{AccountKind::User, {}};
    for (const char* field : kUserFields) wanted.fields[field] = fields.Value(field);
    // Comes before the password test, so that only a user about to be created can be refused for
    // its password.
    if (SettledByWhatIsHeld(line, wanted)) return line;
    if (std::optional<std::string> refusal = PasswordRefusal(line.name)) {
        line.outcome = PreviewOutcome::PasswordRefused;
        line.reason = std::move(*refusal);
    } else {
        line.outcome = PreviewOutcome::Create;
        state_.Plan(line.name, wanted);
        // The new user is planned into this group at once, so a later line that adds it there is
        // forecast as already a member.
        state_.PlanMembership(kPrimaryGroupOfNewUsers, AccountKind::GlobalGroup, line.name, true);
    }
    return line;
}

// Each pair is tested for its group, then its member, then the membership itself. A pair that
// fails is skipped, yet the others are still planned: if 'ann' is already in the group and 'bob'
// is not, the line reports AlreadyMember while bob's membership is planned.
PreviewLine LineForecast::ForecastRelationship(const FieldSet& fields,
                                               const DirectiveState& directives) {
    const bool add = IsAddAction();
    const MembershipPairs memberships = PairsOf(fields, directives);
    PreviewLine line;
    line.kind = "membership";
    line.name = fields.Value("Item");
    line.outcome = add ? PreviewOutcome::MembershipAdded : PreviewOutcome::MembershipRemoved;
    std::vector<std::string> reasons;
    // The line's outcome is its first failure; the reason names every failure, and the
    // memberships that the target does not let the preview check.
    const auto fail = [&](PreviewOutcome outcome, std::string reason) {
        if (!IsFailure(line.outcome)) line.outcome = outcome;
        reasons.push_back(std::move(reason));
    };
    for (const auto& [group, member] : memberships.pairs) {
        const AccountKind groupKind = state_.Account(group).kind;
        // Compares the kind and not mere existence, so a name held by a user or by the other kind
        // of group is reported as a missing group.
        if (groupKind != memberships.groupKind) {
            fail(PreviewOutcome::GroupMissing,
                 "there is no " + Described(memberships.groupKind, group));
            continue;
        }
        // A local group resolves "DOMAIN\name" and well-known principals as the target does.
        const auto [memberName, memberKind] = groupKind == AccountKind::LocalGroup
                                                  ? state_.LocalGroupMember(member)
                                                  : std::pair{member, state_.Account(member).kind};
        if (!CanHold(groupKind, memberKind)) {
            fail(PreviewOutcome::MemberMissing, memberKind == AccountKind::None
                                                    ? "there is no account " + Quoted(member)
                                                    : "a " + KindName(groupKind) +
                                                          " cannot hold the " +
                                                          Described(memberKind, member));
            continue;
        }
        const auto& members = state_.Members(group, groupKind);
        // Looks up the resolved name, folded, while the messages quote the member as the line
        // wrote it.
        const bool isMember = members && members->contains(PlannedState::Folded(memberName));
        // An unreadable member list is no failure: the reason is noted without `fail`, the outcome
        // stands, and the membership is planned as if it would succeed.
        if (!members) {
            reasons.push_back("whether " + Quoted(member) + " is a member of " +
                              Described(groupKind, group) +
                              " cannot be read from the target in advance");
        } else if (add && isMember) {
            fail(PreviewOutcome::AlreadyMember,
                 Quoted(member) + " is already a member of " + Described(groupKind, group));
            continue;
        } else if (!add && !isMember) {
            fail(PreviewOutcome::NotMember,
                 Quoted(member) + " is not a member of " + Described(groupKind, group));
            continue;
        }
        // Planned inside the loop, so the pairs that follow on the same line are judged with this
        // change in place.
        state_.PlanMembership(group, groupKind, memberName, add);
    }
    for (const std::string& reason : reasons) {
        if (!line.reason.empty()) line.reason += "; ";
        line.reason += reason;
    }
    return line;
}

// No refusal is given when the report holds no minimum, since there is nothing to compare with.
// The length is counted in decoded characters, not bytes, so an accented letter of two bytes
// counts once. With a minimum of 7, six characters are refused and seven pass.
std::optional<std::string> LineForecast::PasswordRefusal(const std::string& userName) const {
    const std::optional<int32_t>& minimum = report_.minPasswordLength;
    if (!minimum) return std::nullopt;
    // The same policy as the run's; a random password has the same length whatever its number.
    const auto length = static_cast<int32_t>(
        platform::system::DecodeUtf8(MakePassword(userName)).characters.size());
    if (length >= *minimum) return std::nullopt;
    return "a password of " + std::to_string(length) +
           " character(s) is shorter than the target's minimum of " + std::to_string(*minimum);
}

}  // namespace orvenda

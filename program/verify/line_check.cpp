/*
 * Checks whether what an input line asks for holds on the target, and gathers the reasons where it
 * does not. Check chooses by file kind: users and groups go to CheckAccount, memberships to
 * CheckRelationship, and both read the target through target_. The global glAction sets the
 * direction: after a delete, being present is the failure; otherwise being absent is. Fail and
 * LeaveUnchecked are where the verdict changes, and a line may collect several reasons.
 */
#include "program/verify/line_check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "program/accounts/halvern_binding.h"
#include "program/preview/membership_pairs.h"

namespace orvenda {
namespace {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

std::string Described(AccountKind kind, const std::string& name) {
    return KindName(kind) + " " + Quoted(name);
}

// Overrides any earlier verdict, Unchecked included, and keeps the reasons already given.
void Fail(VerifiedLine& line, std::string reason) {
    line.verdict = Verdict::DoesNotHold;
    line.reasons.push_back(std::move(reason));
}

// Replaces only Holds, so a failure found earlier in the line is not softened. The final verdict
// therefore does not depend on the order in which the pairs are checked.
void LeaveUnchecked(VerifiedLine& line, std::string reason) {
    if (line.verdict == Verdict::Holds) line.verdict = Verdict::Unchecked;
    line.reasons.push_back(std::move(reason));
}

// "missing account: there is no user 'jsmith'", or the kind that holds the name instead.
std::string MissingAccount(AccountKind wanted, AccountKind held, const std::string& name) {
    if (held == AccountKind::None) return "missing account: there is no " + Described(wanted, name);
    return "missing account: there is no " + Described(wanted, name) + ", the name is held by a " +
           KindName(held);
}

}  // namespace

VerifiedLine LineCheck::Check(FileKind kind, const FieldSet& fields,
                              const DirectiveState& directives) {
    VerifiedLine line;
    switch (kind) {
        case FileKind::Group: {
            // Any group type other than Global is checked as a local group.
            const bool global = directives.groupType == GroupType::Global;
            line.kind = global ? "global-group" : "local-group";
            line.name = fields.Value("Name");
            CheckAccount(line, {global ? AccountKind::GlobalGroup : AccountKind::LocalGroup,
                                {{"Comment", fields.Value("Comment")}}});
            break;
        }
        case FileKind::User: {
            line.kind = "user";
            line.name = fields.Value("Name");
            PlannedAccount wanted{AccountKind::User, {}};
            for (const char* field : kUserFields) wanted.fields[field] = fields.Value(field);
            CheckAccount(line, wanted);
            break;
        }
        case FileKind::Relationship:
            line.kind = "membership";
            line.name = fields.Value("Item");
            CheckRelationship(line, fields, directives);
            break;
    }
    return line;
}

bool LineCheck::Duplicated(VerifiedLine& line, const std::string& name) const {
    // The set is searched by folded name, so it must be filled with folded names too.
    if (!duplicated_.contains(PlannedState::Folded(name))) return false;
    Fail(line, "duplicate: the target holds more than one account named " + Quoted(name));
    return true;
}

void LineCheck::CheckAccount(VerifiedLine& line, const PlannedAccount& wanted) {
    // With several accounts under one name, a lookup by name cannot say which of them the line
    // means, so the duplicate is the only reason given.
    if (Duplicated(line, line.name)) return;
    const PlannedAccount& held = target_.Account(line.name);
    if (glAction == kActionDelete) {
        // Only an account of the same kind counts as still present: a deleted user 'ops' passes
        // although a group 'ops' exists.
        if (held.kind == wanted.kind) {
            Fail(line, "present though deleted: the " + Described(held.kind, line.name) +
                           " is on the target");
        }
        return;
    }
    if (held.kind != wanted.kind) {
        Fail(line, MissingAccount(wanted.kind, held.kind, line.name));
        return;
    }
    // "Add (ignore existing)" leaves an account it finds as it is: its fields are its own.
    if (glAction != kActionAddUpdateExisting) return;
    for (const auto& [field, text] : wanted.fields) {
        // at() throws std::out_of_range for an absent field, so target_ must supply each field
        // that is wanted here. The texts are compared exactly, with case, unlike names, and each
        // differing field gets its own reason.
        const std::string& current = held.fields.at(field);
        if (current == text) continue;
        Fail(line, "field " + field + " is \"" + current + "\" on the target, \"" + text +
                       "\" in the file");
    }
}

void LineCheck::CheckRelationship(VerifiedLine& line, const FieldSet& fields,
                                  const DirectiveState& directives) {
    const bool add = glAction != kActionDelete;
    const MembershipPairs memberships = PairsOf(fields, directives);
    for (const auto& [group, member] : memberships.pairs) {
        // If the group is duplicated, the member is not looked at. The remaining pairs are still
        // checked.
        if (Duplicated(line, group) || Duplicated(line, member)) continue;
        const AccountKind groupKind = target_.Account(group).kind;
        // A local group resolves "DOMAIN\name" and well-known principals as the target does.
        const auto [memberName, memberKind] = memberships.groupKind == AccountKind::LocalGroup
                                                  ? target_.LocalGroupMember(member)
                                                  : std::pair{member, target_.Account(member).kind};
        // The group is judged first: the member is named in the reason only when the group itself
        // has the expected kind.
        if (groupKind != memberships.groupKind || !CanHold(groupKind, memberKind)) {
            // A membership of an account that is gone is gone with it.
            if (!add) continue;
            Fail(line, groupKind != memberships.groupKind
                           ? MissingAccount(memberships.groupKind, groupKind, group)
                           : "missing account: there is no account " + Quoted(member) + " that a " +
                                 KindName(groupKind) + " can hold");
            continue;
        }
        const auto& members = target_.Members(group, groupKind);
        // No member list is different from an empty one: an empty list proves that the member is
        // absent, no list proves nothing.
        if (!members) {
            LeaveUnchecked(line, "whether " + Quoted(member) + " is a member of " +
                                     Described(groupKind, group) +
                                     " cannot be read from the target");
            continue;
        }
        // The target is asked for the user's own groups only for a global group whose member list
        // lacks the name.
        const bool isMember =
            members->contains(PlannedState::Folded(memberName)) ||
            (groupKind == AccountKind::GlobalGroup && IsPrimaryGroupOf(group, memberName));
        // The two remaining cases, added and a member, or deleted and not a member, are as the
        // file asks and record nothing.
        if (add && !isMember) {
            Fail(line, "missing membership: " + Quoted(member) + " is not a member of " +
                           Described(groupKind, group));
        } else if (!add && isMember) {
            Fail(line, "present though deleted: " + Quoted(member) + " is a member of " +
                           Described(groupKind, group));
        }
    }
}

bool LineCheck::IsPrimaryGroupOf(const std::string& group, const std::string& user) const {
    std::vector<std::string> groups;
    const int32_t status = CallWhileRefused(
        [&] {
            // The call may be repeated, so each attempt starts with an empty list.
            groups.clear();
            return halvern::GetUserGroups(halvern::kTrue, server_, user, groups);
        },
        retry_);
    return status == halvern::kSuccess &&
           std::ranges::any_of(groups, [&group](const std::string& name) {
               return PlannedState::Folded(name) == PlannedState::Folded(group);
           });
}

}  // namespace orvenda

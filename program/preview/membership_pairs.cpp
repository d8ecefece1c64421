/*
 * Splits a relationship line into (group, member) pairs and tells which kinds of account a group
 * may hold. The field Item is one side of each pair and the line's other fields give the other
 * side, with the directives' mode deciding which is which.
 */
#include "program/preview/membership_pairs.h"

namespace orvenda {

MembershipPairs PairsOf(const FieldSet& fields, const DirectiveState& directives) {
    MembershipPairs result;
    // Works on a copy because Remove takes Item out, so that the loop below meets the remaining
    // fields only.
    FieldSet related = fields;
    const std::string item = related.Remove("Item");
    const bool itemIsMember = directives.mode == RelationshipMode::UserInGroups ||
                              directives.mode == RelationshipMode::GroupInGroups;
    const bool usersMode = directives.mode == RelationshipMode::UserInGroups ||
                           directives.mode == RelationshipMode::GroupHasUsers;
    // Groups held by other groups are always local.
    result.groupKind = usersMode && directives.groupType == GroupType::Global
                           ? AccountKind::GlobalGroup
                           : AccountKind::LocalGroup;
    for (const auto& field : related) {
        // For UserInGroups, Item jsmith with Sales and Ops gives (Sales, jsmith), (Ops, jsmith);
        // for GroupHasUsers, Item Sales with jsmith gives (Sales, jsmith).
        if (itemIsMember) {
            result.pairs.emplace_back(field.value, item);
        } else {
            result.pairs.emplace_back(item, field.value);
        }
    }
    return result;
}

bool CanHold(AccountKind group, AccountKind member) {
    if (member == AccountKind::User) return true;
    return group == AccountKind::LocalGroup &&
           (member == AccountKind::GlobalGroup || member == AccountKind::WellKnownPrincipal);
}

}  // namespace orvenda

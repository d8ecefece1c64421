#pragma once

// What a relationship line names, as the load reads it: the kind of its groups and each
// (group, member) pair; and which kinds of account a group can hold.

#include <string>
#include <utility>
#include <vector>

#include "program/datafiles/directive_state.h"
#include "program/datafiles/field_set.h"
#include "program/preview/planned_state.h"

namespace orvenda {

struct MembershipPairs {
    AccountKind groupKind = AccountKind::GlobalGroup;
    std::vector<std::pair<std::string, std::string>> pairs;  // group, member, in the line's order
};

MembershipPairs PairsOf(const FieldSet& fields, const DirectiveState& directives);

// Global groups take users; local groups take users, global groups and well-known principals.
bool CanHold(AccountKind group, AccountKind member);

}  // namespace orvenda

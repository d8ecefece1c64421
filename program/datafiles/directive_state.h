#pragma once

#include <string>

#include "program/datafiles/data_format.h"
#include "program/run/run_state.h"

namespace orvenda {

// What the directives read so far in a data file say about its next data lines. Every file
// starts with global groups and, for relationships, users in groups.
struct DirectiveState {
    GroupType groupType = GroupType::Global;
    RelationshipMode mode = RelationshipMode::UserInGroups;
};

// Takes the directive `word` (as the line reader gives it) into `state`, for a file of `kind`.
void ApplyDirective(FileKind kind, const std::string& word, DirectiveState& state);

}  // namespace orvenda

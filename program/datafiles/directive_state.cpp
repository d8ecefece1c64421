/*
 * Updates the group type or relationship mode for the data lines that follow, leaving both
 * unchanged for a word the file kind does not take.
 */
#include "program/datafiles/directive_state.h"

namespace orvenda {

void ApplyDirective(FileKind kind, const std::string& word, DirectiveState& state) {
    if (kind == FileKind::User) return;
    if (word == kDirectiveGlobal) state.groupType = GroupType::Global;
    if (word == kDirectiveLocal) state.groupType = GroupType::Local;
    // Group files stop here, as the mode words count only in relationship files.
    if (kind != FileKind::Relationship) return;
    if (word == kDirectiveUserInGroups) state.mode = RelationshipMode::UserInGroups;
    if (word == kDirectiveGroupHasUsers) state.mode = RelationshipMode::GroupHasUsers;
    if (word == kDirectiveGroupInGroups) state.mode = RelationshipMode::GroupInGroups;
    if (word == kDirectiveGroupHasGroups) state.mode = RelationshipMode::GroupHasGroups;
}

}  // namespace orvenda

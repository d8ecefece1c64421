#pragma once

// One valid data line of a file, ready to be applied to the target (gsServer).

#include <string>
#include <vector>

#include "program/accounts/operation_result.h"
#include "program/datafiles/directive_state.h"
#include "program/datafiles/field_set.h"
#include "program/datafiles/passwords.h"
#include "program/run/line_decision.h"
#include "program/run/run_state.h"

namespace orvenda {

class DataLineItem {
  public:
    DataLineItem(FileKind kind, FieldSet& fields, const DirectiveState& state,
                 PasswordFile* passwordFile);

    // What the account database made of the item; the reasons for a failure are in the log.
    // `retry` decides on each call that the target refuses for want of resources.
    OperationResult Apply(const RetryDecision& retry) const;

    // The accounts the line names: the user or group, or a membership line's item and the
    // accounts it relates it to.
    std::vector<std::string> Names() const;

    // What applying it did, or tried to do, as `result` says.
    LineEffect EffectOf(const OperationResult& result) const;

  private:
    int32_t IsGlobal() const { return state_.groupType == GroupType::Global ? -1 : 0; }
    bool IgnoreExisting() const { return glAction == kActionAddIgnoreExisting; }
    const std::string& Field(const char* name) const { return fields_.Value(name); }

    OperationResult ApplyGroup(const RetryDecision& retry) const;
    OperationResult ApplyUser(const RetryDecision& retry) const;
    OperationResult ApplyRelationship(const RetryDecision& retry) const;

    FileKind kind_;
    const FieldSet& fields_;
    DirectiveState state_;
    PasswordFile* passwordFile_;  // records generated passwords; none without them
    std::string item_;
    std::vector<std::string> related_;
};

}  // namespace orvenda

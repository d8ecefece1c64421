#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/accounts/operation_result.h"
#include "program/datafiles/directive_state.h"
#include "program/datafiles/field_set.h"
#include "program/load/line_decision.h"
#include "program/run/run_state.h"

namespace orvenda {

// Makes a new user's password once the user is found missing, and holds it wherever it must
// be before the create is sent, until the create's outcome is known.
class NewPasswordKeeper {
  public:
    virtual ~NewPasswordKeeper() = default;
    // The password for `userName`, found missing on `server`, held.
    virtual std::string Hold(const std::string& server, const std::string& userName,
                             std::string_view fullName) = 0;
    // The create of the password held last came out as `result`.
    virtual void Settle(const OperationResult& result) = 0;
};

// One valid data line, ready to be applied to the target (gsServer) under the run's action.
class DataLineItem {
  public:
    // `keeper` holds the passwords of new users; without one they are made and held nowhere.
    DataLineItem(FileKind kind, FieldSet& fields, const DirectiveState& state,
                 NewPasswordKeeper* keeper);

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
    NewPasswordKeeper* keeper_;
    std::string item_;
    std::vector<std::string> related_;
};

}  // namespace orvenda

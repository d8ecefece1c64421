#pragma once

// Whether the target holds what one data line says, once the run's action has been applied:
// the account there, of the line's kind, with the file's fields (add, update existing); gone
// (delete); each membership there or gone. Read through the planned state, with nothing ever
// laid over it, so that every line is checked against the target as it is.

#include <set>
#include <string>
#include <utility>

#include "program/accounts/operation_result.h"
#include "program/datafiles/directive_state.h"
#include "program/datafiles/field_set.h"
#include "program/preview/planned_state.h"
#include "program/run/run_state.h"
#include "program/verify/verify_report.h"

namespace orvenda {

class LineCheck {
  public:
    // Under the run's action (glAction). `duplicated`: the folded names the target holds
    // twice; a line that names one does not hold, whatever one of the accounts looks like.
    LineCheck(PlannedState& target, std::set<std::string> duplicated, std::string server,
              RetryDecision retry)
        : target_(target),
          duplicated_(std::move(duplicated)),
          server_(std::move(server)),
          retry_(std::move(retry)) {}

    VerifiedLine Check(FileKind kind, const FieldSet& fields, const DirectiveState& directives);

  private:
    // The account of `line` against `wanted`: its kind, and its fields under "add, update
    // existing".
    void CheckAccount(VerifiedLine& line, const PlannedAccount& wanted);
    void CheckRelationship(VerifiedLine& line, const FieldSet& fields,
                           const DirectiveState& directives);
    // Whether `name` is one the target holds twice; says so in `line` when it is.
    bool Duplicated(VerifiedLine& line, const std::string& name) const;
    // Whether the user's own list of global groups has `group`: a group's list of members
    // leaves out the users whose primary group it is, on a Samba DC.
    bool IsPrimaryGroupOf(const std::string& group, const std::string& user) const;

    PlannedState& target_;
    std::set<std::string> duplicated_;
    std::string server_;
    RetryDecision retry_;
};

}  // namespace orvenda

#pragma once

// What a run would do with one valid data line, worked out against the planned state instead
// of done: the same decisions as the account operations make on the answers of the target,
// with each line's changes laid over the state for the lines after it.

#include <optional>

#include "program/datafiles/directive_state.h"
#include "program/datafiles/field_set.h"
#include "program/preview/planned_state.h"
#include "program/preview/preview_report.h"
#include "program/run/run_state.h"

namespace orvenda {

class LineForecast {
  public:
    // Under the run's action and password option (glAction, glPasswordOption); the target's
    // password policy is read once, the first time a user would be created, into `report`.
    LineForecast(PlannedState& state, PreviewReport& report) : state_(state), report_(report) {}

    PreviewLine Forecast(FileKind kind, const FieldSet& fields, const DirectiveState& directives);

  private:
    PreviewLine ForecastGroup(const FieldSet& fields, GroupType type);
    PreviewLine ForecastUser(const FieldSet& fields);
    PreviewLine ForecastRelationship(const FieldSet& fields, const DirectiveState& directives);
    // The reason a new user's password would be refused, or none.
    std::optional<std::string> PasswordRefusal(const std::string& userName);
    const std::optional<int32_t>& MinPasswordLength();

    PlannedState& state_;
    PreviewReport& report_;
    bool policyRead_ = false;
};

}  // namespace orvenda

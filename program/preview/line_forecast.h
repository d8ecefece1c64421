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
    // Under the run's action and password option (glAction, glPasswordOption), and the
    // target's minimum password length as `report` holds it.
    LineForecast(PlannedState& state, const PreviewReport& report)
        : state_(state), report_(report) {}

    PreviewLine Forecast(FileKind kind, const FieldSet& fields, const DirectiveState& directives);

  private:
    // The outcome of the add or delete of the account `line` names when what the target holds
    // decides it (delete, not found, exists, update, name taken); false when the account would
    // be made.
    bool SettledByWhatIsHeld(PreviewLine& line, const PlannedAccount& wanted);
    PreviewLine ForecastGroup(const FieldSet& fields, GroupType type);
    PreviewLine ForecastUser(const FieldSet& fields);
    PreviewLine ForecastRelationship(const FieldSet& fields, const DirectiveState& directives);
    // The reason a new user's password would be refused, or none.
    std::optional<std::string> PasswordRefusal(const std::string& userName) const;

    PlannedState& state_;
    const PreviewReport& report_;
};

}  // namespace orvenda

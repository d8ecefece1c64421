#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "program/accounts/operation_result.h"
#include "program/load/data_line_item.h"
#include "program/load/passwords.h"
#include "program/run/load_tally.h"

namespace orvenda {

// What became of a valid line handed over.
struct LineEnd {
    static LineEnd Applied(OperationResult result) { return {std::move(result), std::nullopt}; }
    static LineEnd Decided(LineOutcome outcome) { return {std::nullopt, outcome}; }
    static LineEnd Cancelled() { return {std::nullopt, std::nullopt}; }

    // How it went, when it was applied.
    std::optional<OperationResult> applied;
    // What it came to without being applied: found made on the controller that took over from
    // a dead one, or held back until the dead one answers.
    std::optional<LineOutcome> decided;

    // Neither: the operator cancelled the load while it waited for the line's target.
    bool cancelled() const { return !applied && !decided; }
};

// Where a load pass has its valid lines applied, and how it finishes each line (logs it, writes
// its rejects, counts it, notes it in the journal) in the file's order, whatever order the
// lines' outcomes come in.
class LineDispatch {
  public:
    virtual ~LineDispatch() = default;

    // The lines that follow are of `kind`'s file; `passwordFile` records the passwords of the
    // users they create, when there is one.
    virtual void BeginFile(FileKind kind, PasswordFile* passwordFile) = 0;
    // Runs `finish` once every line handed over before it is finished.
    virtual void After(std::function<void()> finish) = 0;
    // Applies the valid line `lineNumber` in `fields` (`state` its directives) and hands what
    // became of it to `finish`, in the file's order.
    virtual void Apply(int32_t lineNumber, FieldSet& fields, const DirectiveState& state,
                       std::function<void(const LineEnd&)> finish) = 0;
    // Finishes every line handed over.
    virtual void Drain() = 0;
};

}  // namespace orvenda

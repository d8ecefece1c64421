#pragma once

// What an account operation did, call by call: each library call with its status and the
// library's explanation of a failure, which member or step it was for, and whether the
// operation created an account. A target short of resources (or a database kept busy by
// another program) refuses a call with kInsufficientResources; the operation then makes that
// same call again for as long as its caller's RetryDecision agrees, so that a retry never
// repeats a call that has already succeeded.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program/run/load_tally.h"

namespace orvenda {

// True for the platform's statuses of a server that cannot be reached, or that went away
// mid-call, rather than one that answered and refused.
bool IsUnreachableStatus(int32_t status);

// The platform's status for a target short of resources: the same call may succeed later.
inline constexpr int32_t kInsufficientResources = 1450;  // ERROR_NO_SYSTEM_RESOURCES

// The platform's status for a create that a domain controller refused because it has no
// relative ID left to give a new account (its RID pool used up, the RID master out of reach).
inline constexpr int32_t kNoRelativeIds = 8208;  // ERROR_DS_NO_RIDS_ALLOCATED

enum class CallStep { Lookup, Create, Update, Delete, AddMember, RemoveMember };

// One library call of an operation, as it finally came out.
struct CallOutcome {
    CallStep step = CallStep::Lookup;
    std::string account;  // the user or group the call was for; a membership's member
    std::string group;    // a membership's group; empty for other calls
    int32_t status = 0;
    std::string problem;  // the library's explanation of a failure, one per line, or empty
    int retries = 0;      // times the call was made again after the target refused it

    bool operator==(const CallOutcome&) const = default;
};

// Decides, after the target has refused a call for want of resources `refusals` times in a
// row, whether to make it again (after whatever pause the caller needs).
using RetryDecision = std::function<bool(int refusals)>;

// Takes the first refusal as the answer.
bool NeverRetry(int refusals);

// Makes `call` (which returns a library status), and again while the target refuses it for want
// of resources and `retry` agrees; the last status. `retries` counts the calls made again.
int32_t CallWhileRefused(const std::function<int32_t()>& call, const RetryDecision& retry,
                         int* retries = nullptr);

struct OperationResult {
    std::vector<CallOutcome> calls;  // every library call, in the order made
    bool failed = false;             // anything failed; the run log says what and why
    std::vector<std::string> errors;  // each failure, as the run log words it
    bool accountCreated = false;     // the operation created the user or group it names

    // As the operations' Boolean has always read: true when the operation failed.
    explicit operator bool() const { return failed; }

    // A call found no target to answer it (the server or its network gone), rather than a
    // target that refused: what the operation was for was left undone for want of a target.
    bool TargetUnreachable() const;

    // A create was refused for want of relative IDs: every create on that target will be,
    // until its RID master answers again.
    bool NoRelativeIdsLeft() const;

    // Makes `call` (which returns a library status), and again while the target refuses it and
    // `retry` agrees; keeps and returns the outcome: the last status and, when that is a
    // failure, the library's explanation of it.
    CallOutcome Call(CallStep step, std::string account, std::string group,
                     const std::function<int32_t()>& call, const RetryDecision& retry);
};

// Created when a call created an account or a membership, else updated when one updated an
// account, else deleted when one deleted an account or a membership; a line that failed in
// any part is failed, and one that changed nothing (an account or membership already there)
// unchanged.
LineOutcome OutcomeOf(const OperationResult& result);

}  // namespace orvenda

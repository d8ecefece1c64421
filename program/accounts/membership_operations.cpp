/*
 * Runs the eight membership operations through one loop. Each public function hands
 * ChangeMemberships a constant descriptor, which settles the direction, the failure wording and
 * whether the single name is the member or the group. For each list element the loop makes its
 * library call through OperationResult::Call, which repeats it when refused and records it, then
 * gives the outcome to NoteFailedCall, which logs a failure and marks the result. The functions
 * share no changing state: what a run gathers is in the OperationResult it returns.
 */
#include "program/accounts/membership_operations.h"

#include "program/accounts/halvern_binding.h"
#include "program/accounts/operation_failure.h"

namespace orvenda {
namespace {

// What sets the eight operations apart.
struct MembershipChange {
    bool add;                // add the memberships, or remove them
    // Wording alone: `global` picks the library function, so this text has no say in what is
    // changed.
    const char* memberKind;  // "user" or "group", for the failure line
    bool singleIsMember;     // the single name is the member, and the list holds groups
};

// The values are positional: add, memberKind, singleIsMember. A flipped last value would still
// compile, but would send the library each pair with member and group exchanged.
constexpr MembershipChange kAddUserToGroups{true, "user", true};
constexpr MembershipChange kAddUsersToGroup{true, "user", false};
constexpr MembershipChange kRemoveUserFromGroups{false, "user", true};
constexpr MembershipChange kRemoveUsersFromGroup{false, "user", false};
constexpr MembershipChange kAddGroupToLocalGroups{true, "group", true};
constexpr MembershipChange kAddGroupsToLocalGroup{true, "group", false};
constexpr MembershipChange kRemoveGroupFromLocalGroups{false, "group", true};
constexpr MembershipChange kRemoveGroupsFromLocalGroup{false, "group", false};

// Groups held by other groups are always local.
constexpr int32_t kLocalGroups = 0;

// "Failed to add user 'jsmith' to global group 'Sales' : ", and the like.
std::string FailureLineStart(const MembershipChange& change, int32_t global,
                             const std::string& member, const std::string& group) {
    // The leading std::string makes each + a string concatenation; two bare character pointers
    // cannot be added. Removing group 'Staff' from local group 'Ops' gives "Failed to remove group
    // 'Staff' from local group 'Ops' : ", and the status's text goes straight after the last
    // space.
    return std::string("Failed to ") + (change.add ? "add " : "remove ") + change.memberKind +
           " '" + member + (change.add ? "' to " : "' from ") +
           (global != 0 ? "global group '" : "local group '") + group + "' : ";
}

// Makes the change for `single` and each name of `list`, on global groups when `global` is
// nonzero and on local groups otherwise.
OperationResult ChangeMemberships(const MembershipChange& change, const std::string& server,
                                  int32_t global, const std::string& single,
                                  const std::vector<std::string>& list,
                                  const RetryDecision& retry) {
    const int32_t selector = change.add ? halvern::kTrue : halvern::kFalse;
    const CallStep step = change.add ? CallStep::AddMember : CallStep::RemoveMember;
    OperationResult result;
    // An empty list makes no call and returns a result that is not failed. A name listed twice
    // gets two calls, each with its own recorded outcome.
    for (const std::string& other : list) {
        // With single "Sales" and list {"ann", "bob"}, kAddUsersToGroup pairs ann with Sales, then
        // bob with Sales. With single "ann" and list {"Sales", "Ops"}, kAddUserToGroups pairs ann
        // with Sales, then ann with Ops.
        const std::string& member = change.singleIsMember ? single : other;
        const std::string& group = change.singleIsMember ? other : single;
        const CallOutcome call = result.Call(
            step, member, group,
            [&] {
                // Both functions take the group before the member, the reverse of the order Call
                // takes above; as both are strings, a swap would compile.
                return global != 0
                           ? halvern::GroupAdjustUsers(selector, server, group, member)
                           : halvern::LocalGroupAdjustMembers(selector, server, group, member);
            },
            retry);
        // A failure does not end the loop, so later names still get their turn; `failed` stays set
        // even if they succeed.
        NoteFailedCall(result, call, FailureLineStart(change, global, member, group), "");
    }
    return result;
}

}  // namespace

OperationResult AddUserToGroups(const std::string& server, int32_t global, const std::string& user,
                                const std::vector<std::string>& groups,
                                const RetryDecision& retry) {
    return ChangeMemberships(kAddUserToGroups, server, global, user, groups, retry);
}

OperationResult AddUsersToGroup(const std::string& server, int32_t global, const std::string& group,
                                const std::vector<std::string>& users, const RetryDecision& retry) {
    return ChangeMemberships(kAddUsersToGroup, server, global, group, users, retry);
}

OperationResult RemoveUserFromGroups(const std::string& server, int32_t global,
                                     const std::string& user,
                                     const std::vector<std::string>& groups,
                                     const RetryDecision& retry) {
    return ChangeMemberships(kRemoveUserFromGroups, server, global, user, groups, retry);
}

OperationResult RemoveUsersFromGroup(const std::string& server, int32_t global,
                                     const std::string& group,
                                     const std::vector<std::string>& users,
                                     const RetryDecision& retry) {
    return ChangeMemberships(kRemoveUsersFromGroup, server, global, group, users, retry);
}

OperationResult AddGroupToLocalGroups(const std::string& server, const std::string& group,
                                      const std::vector<std::string>& localGroups,
                                      const RetryDecision& retry) {
    // With kLocalGroups the loop calls LocalGroupAdjustMembers, and a failure line says "local
    // group".
    return ChangeMemberships(kAddGroupToLocalGroups, server, kLocalGroups, group, localGroups,
                             retry);
}

OperationResult AddGroupsToLocalGroup(const std::string& server, const std::string& localGroup,
                                      const std::vector<std::string>& groups,
                                      const RetryDecision& retry) {
    return ChangeMemberships(kAddGroupsToLocalGroup, server, kLocalGroups, localGroup, groups,
                             retry);
}

OperationResult RemoveGroupFromLocalGroups(const std::string& server, const std::string& group,
                                           const std::vector<std::string>& localGroups,
                                           const RetryDecision& retry) {
    return ChangeMemberships(kRemoveGroupFromLocalGroups, server, kLocalGroups, group, localGroups,
                             retry);
}

OperationResult RemoveGroupsFromLocalGroup(const std::string& server, const std::string& localGroup,
                                           const std::vector<std::string>& groups,
                                           const RetryDecision& retry) {
    return ChangeMemberships(kRemoveGroupsFromLocalGroup, server, kLocalGroups, localGroup, groups,
                             retry);
}

}  // namespace orvenda

#pragma once

// The target as a preview sees it: what the target holds, read once per account and group as
// the lines need it, with the changes of the lines before laid over it. A line thus sees the
// accounts and memberships that the earlier lines of the same run would have made or removed,
// and nothing is ever written. A read that the target refuses for want of resources is made
// again while the RetryDecision agrees, as the load's calls are.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "program/accounts/operation_result.h"

namespace orvenda {

// WellKnownPrincipal: no account, but a member that local groups take (target_rules.h).
enum class AccountKind { None, User, GlobalGroup, LocalGroup, WellKnownPrincipal };

// "user", "global group", "local group" or "well-known principal".
std::string KindName(AccountKind kind);

// One account as the run would find it: its kind and, by the data files' field names, the
// texts a line can change (Comment of a group; FullName, UserDesc, HomeDir, HomeDirDrive,
// LogonScript and Profile of a user).
// The user fields a line sets, in the order the data line holds them.
inline constexpr const char* kUserFields[] = {"FullName",     "UserDesc",    "HomeDir",
                                              "HomeDirDrive", "LogonScript", "Profile"};

struct PlannedAccount {
    AccountKind kind = AccountKind::None;
    std::map<std::string, std::string> fields;
};

class PlannedState {
  public:
    PlannedState(std::string server, RetryDecision retry)
        : server_(std::move(server)), retry_(std::move(retry)) {}

    // The account that holds `name`, kind None when none does. Raises a RunError when the target
    // cannot say.
    const PlannedAccount& Account(const std::string& name);

    // Lays a created or updated account, or a deleted one (kind None), over the target.
    void Plan(const std::string& name, PlannedAccount account);

    // The members of a group as the run would find them, by folded name; none when the target
    // does not list them.
    const std::optional<std::set<std::string>>& Members(const std::string& group, AccountKind kind);
    void PlanMembership(const std::string& group, AccountKind kind, const std::string& member,
                        bool add);

    // The name and kind of what a member written `written` of a local group resolves to on the
    // target: an account, or else a well-known principal; kind None for neither.
    std::pair<std::string, AccountKind> LocalGroupMember(const std::string& written);

    // Names compare as the account database compares them: without regard to case.
    static std::string Folded(const std::string& name);

  private:
    PlannedAccount Read(const std::string& name) const;
    // The status of `read`, made again while the target refuses it and retry_ agrees.
    int32_t Ask(const std::function<int32_t()>& read) const;
    // The target's account domain, read once; empty when the target does not say.
    const std::string& DomainName();

    std::string server_;
    RetryDecision retry_;
    std::optional<std::string> domainName_;
    std::map<std::string, PlannedAccount> accounts_;                       // by folded name
    std::map<std::string, std::optional<std::set<std::string>>> members_;  // by folded group
};

}  // namespace orvenda

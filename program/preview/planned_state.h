#pragma once

// The target as a preview sees it: what the target holds, read once per account and group as
// the lines need it, with the changes of the lines before laid over it. A line thus sees the
// accounts and memberships that the earlier lines of the same run would have made or removed,
// and nothing is ever written.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace orvenda {

enum class AccountKind { None, User, GlobalGroup, LocalGroup };

// "user", "global group" or "local group".
std::string KindName(AccountKind kind);

// One account as the run would find it: its kind and, by the data files' field names, the
// texts a line can change (Comment of a group; FullName, UserDesc, HomeDir, HomeDirDrive,
// LogonScript and Profile of a user).
struct PlannedAccount {
    AccountKind kind = AccountKind::None;
    std::map<std::string, std::string> fields;
};

class PlannedState {
  public:
    explicit PlannedState(std::string server) : server_(std::move(server)) {}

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

    // Names compare as the account database compares them: without regard to case.
    static std::string Folded(const std::string& name);

  private:
    PlannedAccount Read(const std::string& name) const;

    std::string server_;
    std::map<std::string, PlannedAccount> accounts_;                       // by folded name
    std::map<std::string, std::optional<std::set<std::string>>> members_;  // by folded group
};

}  // namespace orvenda

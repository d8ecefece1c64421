#include "program/export/target_accounts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>

#include "program/accounts/account_lists.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/target_rules.h"
#include "program/preview/planned_state.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

class TargetReader {
  public:
    TargetReader(const std::string& server, bool withBuiltIn, const RetryDecision& retry,
                 const ExportProgress& progress)
        : server_(server),
          withBuiltIn_(withBuiltIn),
          retry_(retry),
          progress_(progress),
          target_(server, retry) {
        for (const AccountList list :
             {AccountList::Users, AccountList::GlobalGroups, AccountList::LocalGroups}) {
            std::vector<std::string>& names = listed_[static_cast<std::size_t>(list)];
            names = ListAccountNames(list, server_, retry_);
            // A name the target holds twice (a replication conflict) is one line of a data
            // file: the second would fail as existing.
            std::set<std::string> seen;
            std::erase_if(names, [&seen](const std::string& name) {
                return !seen.insert(PlannedState::Folded(name)).second;
            });
            for (const std::string& name : names) {
                if (!LeftOut(name)) exported_.insert(PlannedState::Folded(name));
            }
        }
        // Every user the export makes, and every group, whose members are read even when the
        // group itself is left out.
        total_ = static_cast<int32_t>(
            std::ranges::count_if(Listed(AccountList::Users),
                                  [this](const std::string& name) { return !LeftOut(name); }));
        total_ += static_cast<int32_t>(Listed(AccountList::GlobalGroups).size() +
                                       Listed(AccountList::LocalGroups).size());
    }

    std::vector<ExportedUser> Users() {
        std::vector<ExportedUser> users;
        for (const std::string& name : Listed(AccountList::Users)) {
            if (LeftOut(name)) continue;
            const PlannedAccount& account = Held(name);
            if (account.kind != AccountKind::User) continue;  // gone since it was listed
            ExportedUser user{name, {}};
            for (std::size_t i = 0; i < user.fields.size(); ++i) {
                user.fields[i] = account.fields.at(kUserFields[i]);
            }
            users.push_back(std::move(user));
        }
        return users;
    }

    std::vector<ExportedGroup> Groups(AccountList list) {
        const AccountKind kind =
            list == AccountList::GlobalGroups ? AccountKind::GlobalGroup : AccountKind::LocalGroup;
        std::vector<ExportedGroup> groups;
        for (const std::string& name : Listed(list)) {
            const PlannedAccount& account = Held(name);
            if (account.kind != kind) continue;
            // A built-in group left out is read all the same: the other accounts' memberships
            // of it are the operator's own doing.
            ExportedGroup group{name, account.fields.at("Comment"), !LeftOut(name), {}, {}};
            ReadMembers(group, kind);
            groups.push_back(std::move(group));
        }
        return groups;
    }

    // Tells `progress` that every account has been read.
    void Finish() const { progress_(total_, total_); }

  private:
    const std::vector<std::string>& Listed(AccountList list) const {
        return listed_[static_cast<std::size_t>(list)];
    }

    bool LeftOut(const std::string& name) const { return !withBuiltIn_ && IsBuiltInAccount(name); }

    const PlannedAccount& Held(const std::string& name) {
        if (!progress_(read_++, total_)) throw RunError(kExportCancelled);
        return target_.Account(name);
    }

    void ReadMembers(ExportedGroup& group, AccountKind kind) const {
        std::vector<std::string> names;
        const int32_t status = CallWhileRefused(
            [&] {
                names.clear();
                return kind == AccountKind::GlobalGroup
                           ? halvern::GetGroupUsers(server_, group.name, names)
                           : halvern::GetLocalGroupMembers(server_, group.name, names);
            },
            retry_);
        if (status != halvern::kSuccess) {
            group.membersUnread = NetErrorText(status);
            return;
        }
        // Every new user joins its primary group by itself: a line for it would fail.
        const bool primaryGroup =
            kind == AccountKind::GlobalGroup &&
            PlannedState::Folded(group.name) == PlannedState::Folded(kPrimaryGroupOfNewUsers);
        if (primaryGroup) return;
        // A built-in group left out keeps only the members the export makes: the others (the
        // built-in accounts, the well-known principals in it) are there on every new target.
        for (std::string& name : names) {
            const bool kept =
                group.exported ? !LeftOut(name) : exported_.contains(PlannedState::Folded(name));
            if (kept) group.members.push_back(std::move(name));
        }
    }

    const std::string& server_;
    const bool withBuiltIn_;
    const RetryDecision& retry_;
    const ExportProgress& progress_;
    PlannedState target_;
    std::array<std::vector<std::string>, 3> listed_;  // by AccountList
    std::set<std::string> exported_;                  // the folded names the export makes
    int32_t total_ = 0;                               // the accounts to read
    int32_t read_ = 0;
};

}  // namespace

TargetAccounts ReadTargetAccounts(const std::string& server, bool withBuiltIn,
                                  const RetryDecision& retry, const ExportProgress& progress) {
    TargetReader reader(server, withBuiltIn, retry, progress);
    TargetAccounts accounts;
    accounts.users = reader.Users();
    accounts.globalGroups = reader.Groups(AccountList::GlobalGroups);
    accounts.localGroups = reader.Groups(AccountList::LocalGroups);
    reader.Finish();
    return accounts;
}

}  // namespace orvenda

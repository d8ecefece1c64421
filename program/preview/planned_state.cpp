/*
 * Answers what accounts and memberships the target would hold at a given point of the run. Account
 * and Members read the target on the first question about a name and keep the answer in accounts_
 * and members_, both keyed by folded name; Plan and PlanMembership then change those kept answers,
 * so later questions see the planned state instead of the target's. All reads go through Ask,
 * which repeats a refused call. A status that means "not there" is an ordinary answer, while any
 * other failure to read an account raises a RunError.
 */
#include "program/preview/planned_state.h"

#include <utility>
#include <vector>

#include "platform/system/unicode_text.h"
#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/target_rules.h"
#include "program/accounts/user_operations.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

constexpr int32_t kNoSuchLocalGroup = 1376;  // ERROR_NO_SUCH_ALIAS

// Users, global groups and local groups each have their own "not found" status; any of them lets
// Read go on to the next kind.
bool IsMissing(int32_t status) {
    return status == halvern::kUserNotFound || status == halvern::kGroupNotFound ||
           status == kNoSuchLocalGroup;
}

[[noreturn]] void StopOnRead(const std::string& what, const std::string& name, int32_t status) {
    throw RunError("Cannot read the " + what + " '" + name +
                   "' from the target SAM database: " + NetErrorText(status));
}

std::string TextOf(const std::optional<std::string>& received) { return received.value_or(""); }

}  // namespace

std::string KindName(AccountKind kind) {
    switch (kind) {
        case AccountKind::User:
            return "user";
        case AccountKind::GlobalGroup:
            return "global group";
        case AccountKind::LocalGroup:
            return "local group";
        case AccountKind::WellKnownPrincipal:
            return "well-known principal";
        case AccountKind::None:
            break;
    }
    return "no account";
}

std::string PlannedState::Folded(const std::string& name) {
    return platform::system::UpperCased(name);
}

// Tries the name as a user, then as a global group, then as a local group, and takes the first
// that answers. The result has kind None only when all three report the name missing.
PlannedAccount PlannedState::Read(const std::string& name) const {
    UserRecord user;
    const int32_t userStatus = Ask([&] {
        InitUserRecord(user);
        return halvern::GetUserInfo(server_, name, user);
    });
    if (userStatus == halvern::kSuccess) {
        return {AccountKind::User,
                {{"FullName", TextOf(user.full_name)},
                 {"UserDesc", TextOf(user.comment)},
                 {"HomeDir", TextOf(user.home_dir)},
                 {"HomeDirDrive", TextOf(user.home_dir_drive)},
                 {"LogonScript", TextOf(user.script_path)},
                 {"Profile", TextOf(user.profile)}}};
    }
    if (!IsMissing(userStatus)) StopOnRead("user", name, userStatus);
    for (const AccountKind kind : {AccountKind::GlobalGroup, AccountKind::LocalGroup}) {
        GroupRecord group;
        const int32_t global = kind == AccountKind::GlobalGroup ? halvern::kTrue : halvern::kFalse;
        const int32_t status = Ask([&] {
            group = BlankGroupRecord();
            return halvern::GetGroupInfo(global, server_, name, group);
        });
        if (status == halvern::kSuccess) return {kind, {{"Comment", TextOf(group.comment)}}};
        if (!IsMissing(status)) StopOnRead(KindName(kind), name, status);
    }
    return {};
}

const PlannedAccount& PlannedState::Account(const std::string& name) {
    const std::string key = Folded(name);
    // A kept answer of kind None counts too, so an account deleted by an earlier line is not read
    // from the target again.
    if (const auto known = accounts_.find(key); known != accounts_.end()) return known->second;
    // Later insertions leave a returned reference valid, but a Plan for the same name changes the
    // account it refers to.
    return accounts_.emplace(key, Read(name)).first->second;
}

void PlannedState::Plan(const std::string& name, PlannedAccount account) {
    const std::string key = Folded(name);
    // The old kind must be asked for before accounts_ is overwritten at the end, since it tells a
    // new account from an updated one. An update keeps the members already known; a delete
    // followed by a create starts again with none.
    if (account.kind == AccountKind::None) {
        // A deleted account leaves its groups, and a deleted group has no members.
        members_.erase(key);
        for (auto& [group, members] : members_) {
            // A group whose members the target does not list has no set to erase from, and stays
            // that way.
            if (members) members->erase(key);
        }
    } else if (Account(name).kind == AccountKind::None) {
        members_[key] = std::set<std::string>{};  // a new group starts empty
    }
    accounts_[key] = std::move(account);
}

const std::optional<std::set<std::string>>& PlannedState::Members(const std::string& group,
                                                                  AccountKind kind) {
    const std::string key = Folded(group);
    if (const auto known = members_.find(key); known != members_.end()) return known->second;
    // The entry is made before the read, so a refused listing is remembered as unset and not asked
    // for again. The reference holds while Account runs, since that fills the other map.
    std::optional<std::set<std::string>>& members = members_[key];
    if (Account(group).kind != kind) return members = std::set<std::string>{};  // no such group
    std::vector<std::string> names;
    const int32_t status = Ask([&] {
        names.clear();
        return kind == AccountKind::GlobalGroup
                   ? halvern::GetGroupUsers(server_, group, names)
                   : halvern::GetLocalGroupMembers(server_, group, names);
    });
    // Unset means unknown and differs from an empty set, which means that the group has no
    // members.
    if (status != halvern::kSuccess) return members;  // the target does not list them
    members.emplace();
    for (const std::string& name : names) members->insert(Folded(name));
    return members;
}

// An account of that name goes before a well-known principal. When neither fits, the name comes
// back as it was written, with kind None.
std::pair<std::string, AccountKind> PlannedState::LocalGroupMember(const std::string& written) {
    const LocalGroupMemberName named = LocalGroupMemberNameOf(written, DomainName());
    if (!named.account.empty()) {
        const AccountKind kind = Account(named.account).kind;
        if (kind != AccountKind::None) return {named.account, kind};
    }
    if (!named.principal.empty()) return {named.principal, AccountKind::WellKnownPrincipal};
    return {written, AccountKind::None};
}

// May call `read` more than once, so each caller clears its output inside the lambda; otherwise a
// repeated call could start from what the refused one left behind.
int32_t PlannedState::Ask(const std::function<int32_t()>& read) const {
    return CallWhileRefused(read, retry_);
}

const std::string& PlannedState::DomainName() {
    if (!domainName_) {
        std::string name;
        const int32_t status = Ask([&] {
            name = BlankText();
            return halvern::GetDomainName(server_, name);
        });
        // Set even when the read fails, so that the target is asked for its domain once and not
        // for each member.
        domainName_ = status == halvern::kSuccess ? name : "";
    }
    return *domainName_;
}

void PlannedState::PlanMembership(const std::string& group, AccountKind kind,
                                  const std::string& member, bool add) {
    // Loads the members first. Without this call the line below would make an unset entry for a
    // group not asked about yet, the change would be dropped and the target's members would never
    // be read.
    Members(group, kind);
    std::optional<std::set<std::string>>& members = members_[Folded(group)];
    if (!members) return;
    if (add) {
        members->insert(Folded(member));
    } else {
        members->erase(Folded(member));
    }
}

}  // namespace orvenda

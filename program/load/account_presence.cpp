/*
 * Looks each name up on one server as a user, then as a global and a local group, and folds the
 * answers into one Presence. A status that is neither success nor the lookup's own not-found
 * counts as unable to tell, so a failing server is not taken for one that lacks the account.
 */
#include "program/load/account_presence.h"

#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"

namespace orvenda {
namespace {

enum class Found { Yes, No, CannotTell };

Found FoundBy(int32_t status, int32_t notFound) {
    if (status == halvern::kSuccess) return Found::Yes;
    return status == notFound ? Found::No : Found::CannotTell;
}

// A user of that name, else a global group, else a local group.
Found AccountOn(const std::string& server, const std::string& name) {
    UserRecord user;
    InitUserRecord(user);
    Found found = FoundBy(halvern::GetUserInfo(server, name, user), halvern::kUserNotFound);
    for (const int32_t global : {halvern::kTrue, halvern::kFalse}) {
        // The next kind is tried only after a definite no: an unclear answer must not be
        // overwritten by a later not-found.
        if (found != Found::No) return found;
        GroupRecord group = BlankGroupRecord();
        found =
            FoundBy(halvern::GetGroupInfo(global, server, name, group), halvern::kGroupNotFound);
    }
    return found;
}

}  // namespace

Presence PresenceOn(const std::string& server, const std::vector<std::string>& names) {
    Presence presence = Presence::AllThere;
    for (const std::string& name : names) {
        switch (AccountOn(server, name)) {
            case Found::CannotTell:
                // One unclear answer outweighs names already found missing.
                return Presence::CannotTell;
            case Found::No:
                presence = Presence::SomeMissing;
                break;
            case Found::Yes:
                break;
        }
    }
    return presence;
}

}  // namespace orvenda

/*
 * Fetches the names of one kind of account from a server and turns a failing status into a
 * RunError that says which list was wanted. The fetch is handed to CallWhileRefused as a callable,
 * together with the caller's retry decision.
 */
#include "program/accounts/account_lists.h"

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/run/run_error.h"

namespace orvenda {

const char* ListName(AccountList list) {
    switch (list) {
        case AccountList::Users:
            return "users";
        case AccountList::GlobalGroups:
            return "global groups";
        case AccountList::LocalGroups:
            break;
    }
    return "local groups";
}

std::vector<std::string> ListAccountNames(AccountList list, const std::string& server,
                                          const RetryDecision& retry) {
    std::vector<std::string> names;
    const int32_t status = CallWhileRefused(
        [&] {
            // The callable may run again, and names left from an earlier attempt must not mix with
            // the new ones.
            names.clear();
            if (list == AccountList::Users) return halvern::GetAllUsers(server, names);
            // One call serves both kinds of group; this flag chooses between them.
            const int32_t global =
                list == AccountList::GlobalGroups ? halvern::kTrue : halvern::kFalse;
            return halvern::GetAllGroups(global, server, names);
        },
        retry);
    if (status != halvern::kSuccess) {
        throw RunError("Cannot list the " + std::string(ListName(list)) +
                       " of the target SAM database: " + NetErrorText(status));
    }
    return names;
}

}  // namespace orvenda

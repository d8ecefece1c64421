/*
 * Finds names held by several accounts of one kind, by counting the names of each account list
 * under their folded form.
 */
#include "program/verify/duplicate_names.h"

#include <map>

#include "program/accounts/account_lists.h"
#include "program/preview/planned_state.h"

namespace orvenda {
namespace {

struct KindOfList {
    AccountList list;
    const char* kind;  // as the report names it
};

constexpr KindOfList kAccountLists[] = {
    {AccountList::Users, "user"},
    {AccountList::GlobalGroups, "global-group"},
    {AccountList::LocalGroups, "local-group"},
};

}  // namespace

std::vector<DuplicateName> FindDuplicateNames(const std::string& server,
                                              const RetryDecision& retry) {
    std::vector<DuplicateName> duplicates;
    for (const KindOfList& list : kAccountLists) {
        // A new map for each list, so a user and a group of the same name do not count as
        // duplicates.
        std::map<std::string, DuplicateName> byName;  // by folded name
        for (const std::string& name : ListAccountNames(list.list, server, retry)) {
            DuplicateName& entry = byName[PlannedState::Folded(name)];
            // The first spelling is kept: "Ann" followed by "ANN" gives one entry, "Ann", with 2
            // accounts.
            if (entry.accounts++ == 0) entry = {list.kind, name, 1};
        }
        for (const auto& [folded, entry] : byName) {
            if (entry.accounts > 1) duplicates.push_back(entry);
        }
    }
    return duplicates;
}

}  // namespace orvenda

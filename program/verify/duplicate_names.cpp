#include "program/verify/duplicate_names.h"

#include <functional>
#include <map>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/preview/planned_state.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

struct AccountList {
    const char* kind;    // as the report names it
    const char* plural;  // as a message names the list
    std::function<int32_t(const std::string&, std::vector<std::string>&)> read;
};

const AccountList kAccountLists[] = {
    {"user", "users", halvern::GetAllUsers},
    {"global-group", "global groups",
     [](const std::string& server, std::vector<std::string>& names) {
         return halvern::GetAllGroups(halvern::kTrue, server, names);
     }},
    {"local-group", "local groups",
     [](const std::string& server, std::vector<std::string>& names) {
         return halvern::GetAllGroups(halvern::kFalse, server, names);
     }},
};

}  // namespace

std::vector<DuplicateName> FindDuplicateNames(const std::string& server,
                                              const RetryDecision& retry) {
    std::vector<DuplicateName> duplicates;
    for (const AccountList& list : kAccountLists) {
        std::vector<std::string> names;
        const int32_t status = CallWhileRefused(
            [&] {
                names.clear();
                return list.read(server, names);
            },
            retry);
        if (status != halvern::kSuccess) {
            throw RunError("Cannot list the " + std::string(list.plural) +
                           " of the target SAM database: " + NetErrorText(status));
        }
        std::map<std::string, DuplicateName> byName;  // by folded name
        for (const std::string& name : names) {
            DuplicateName& entry = byName[PlannedState::Folded(name)];
            if (entry.accounts++ == 0) entry = {list.kind, name, 1};
        }
        for (const auto& [folded, entry] : byName) {
            if (entry.accounts > 1) duplicates.push_back(entry);
        }
    }
    return duplicates;
}

}  // namespace orvenda

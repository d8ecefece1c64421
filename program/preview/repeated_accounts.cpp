/*
 * Groups a file's preview lines by account and keeps the accounts named at least twice, in the
 * order they first appear. The action alone decides both what the later lines do and which line
 * wins.
 */
#include "program/preview/repeated_accounts.h"

#include <algorithm>
#include <map>
#include <string>

#include "program/spread/spread_rule.h"

namespace orvenda {
namespace {

RepeatEffect LaterLinesEffect(int32_t action) {
    switch (action) {
        case kActionAddUpdateExisting:
            return RepeatEffect::UpdateAgain;
        case kActionDelete:
            return RepeatEffect::Fail;
        default:
            return RepeatEffect::Nothing;
    }
}

}  // namespace

std::vector<RepeatedAccount> FindRepeatedAccounts(const std::vector<PreviewLine>& lines,
                                                  int32_t action) {
    std::vector<RepeatedAccount> accounts;
    std::map<std::string, std::size_t> indexByName;
    for (const PreviewLine& line : lines) {
        if (line.name.empty() || line.kind == "membership") continue;
        const auto [at, first] = indexByName.try_emplace(AccountKey(line.name), accounts.size());
        if (first) accounts.push_back({line.kind, line.name, {}, 0, LaterLinesEffect(action)});
        accounts[at->second].lines.push_back(line.line);
    }
    // Erasing shifts the entries, so indexByName must not be used from here on.
    std::erase_if(accounts,
                  [](const RepeatedAccount& account) { return account.lines.size() < 2; });
    for (RepeatedAccount& account : accounts) {
        account.winner =
            action == kActionAddUpdateExisting ? account.lines.back() : account.lines.front();
    }
    return accounts;
}

}  // namespace orvenda

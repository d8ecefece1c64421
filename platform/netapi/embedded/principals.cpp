/*
 * Turns a SID or a name from a caller into either an account of this database or the SID of a
 * well-known principal. The domain part, where there is one, picks the table to search, and a miss
 * is answered with a status rather than an exception. One accounts table serves both the account
 * domain and BUILTIN, so a hit under a named domain counts only when the account's own flag agrees
 * with that domain.
 */
#include "platform/netapi/embedded/principals.h"

#include <algorithm>
#include <charconv>

#include "platform/netapi/embedded/account_names.h"
#include "platform/netapi/embedded/sam_constants.h"
#include "platform/netapi/embedded/this_computer.h"

namespace netapi::embedded {
namespace {

const PrincipalLookup kNoSuchMember{ERROR_NO_SUCH_MEMBER, {}};

// "S-1-" followed by numbers separated by single dashes.
bool IsSidText(std::string_view text) {
    // "S-1-" alone ends with a dash and is refused here, so `numbers` is never empty below.
    if (!text.starts_with("S-1-") || text.ends_with('-')) return false;
    const std::string_view numbers = text.substr(4);
    return numbers.find("--") == std::string_view::npos &&
           std::all_of(numbers.begin(), numbers.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

// The whole text must be one 32-bit number: "500" gives 500, while "4294967296" overflows and
// gives nothing.
std::optional<uint32_t> ParseRid(std::string_view text) {
    uint32_t rid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rid);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return rid;
}

// The account, when it is in the domain the caller named (BUILTIN or the account domain).
PrincipalLookup InDomain(std::optional<Account> account, bool builtinDomain) {
    if (!account || account->builtinDomain != builtinDomain) return kNoSuchMember;
    return {NERR_Success, {std::move(account), {}}};
}

PrincipalLookup WellKnown(Statement& found) {
    if (!found.Step()) return kNoSuchMember;
    return {NERR_Success, {std::nullopt, found.Text(0)}};
}

PrincipalLookup WellKnownWithSid(Database& db, std::string_view sid) {
    Statement found = db.Prepare("SELECT sid FROM well_known_principals WHERE sid = ?");
    found.Bind(sid);
    return WellKnown(found);
}

// A null domain matches any domain.
PrincipalLookup WellKnownNamed(Database& db, std::string_view name, const char* domain) {
    Statement found =
        db.Prepare("SELECT sid, domain FROM well_known_principals WHERE name_key = ?");
    found.Bind(FoldedName(name));
    PrincipalLookup lookup = WellKnown(found);
    // `found` still stands on the row that WellKnown stepped to, so its domain column can be read;
    // the status is tested first because without a row there is no column to read.
    if (lookup.status == NERR_Success && domain != nullptr && !SameName(domain, found.Text(1))) {
        return kNoSuchMember;
    }
    return lookup;
}

}  // namespace

PrincipalLookup FindPrincipalBySid(Sam& sam, std::string_view sid) {
    if (!IsSidText(sid)) return {ERROR_INVALID_PARAMETER, {}};
    // "S-1-5-32-544" splits into "S-1-5-32" and 544. "S-1-5-4" splits into "S-1-5" and 4, which is
    // neither account domain, so the full text goes to the well-known table.
    const std::string_view domain = sid.substr(0, sid.rfind('-'));
    const std::optional<uint32_t> rid = ParseRid(sid.substr(domain.size() + 1));
    const bool builtinDomain = domain == kBuiltinDomainSid;
    if (rid && (builtinDomain || domain == DomainSid(sam.db))) {
        return InDomain(FindAccountByRid(sam.db, *rid), builtinDomain);
    }
    return WellKnownWithSid(sam.db, sid);
}

// Splits at the first backslash: "BUILTIN\Users" looks for Users and accepts it only as a BUILTIN
// account.
PrincipalLookup FindPrincipalByName(Sam& sam, std::string_view qualified) {
    const size_t slash = qualified.find('\\');
    if (slash == std::string_view::npos) {
        if (std::optional<Account> account = FindAccount(sam.db, qualified)) {
            return {NERR_Success, {std::move(account), {}}};
        }
        return WellKnownNamed(sam.db, qualified, nullptr);
    }
    const std::string domain(qualified.substr(0, slash));
    const std::string_view name = qualified.substr(slash + 1);
    if (SameName(domain, sam.domainName)) return InDomain(FindAccount(sam.db, name), false);
    if (SameName(domain, kBuiltinDomainName)) return InDomain(FindAccount(sam.db, name), true);
    return WellKnownNamed(sam.db, name, domain.c_str());
}

}  // namespace netapi::embedded

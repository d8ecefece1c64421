/*
 * Decides from names alone, without asking the target, whether an account is built in and what a
 * written local-group member can refer to. Both answers come from fixed tables compared without
 * regard to case through SameName. LocalGroupMemberNameOf splits off the domain, then leaves the
 * search for a well-known principal to PrincipalNamed.
 */
#include "program/accounts/target_rules.h"

#include <algorithm>
#include <optional>

#include "platform/system/unicode_text.h"

namespace orvenda {
namespace {

// Under the names a new domain gives them: its built-in users, global and domain-local groups,
// and the local groups of its BUILTIN domain.
constexpr std::string_view kBuiltInAccounts[] = {
    "Administrator",
    "Guest",
    "krbtgt",
    "Domain Admins",
    "Domain Users",
    "Domain Guests",
    "Domain Computers",
    "Domain Controllers",
    "Cert Publishers",
    "Schema Admins",
    "Enterprise Admins",
    "Group Policy Creator Owners",
    "Read-only Domain Controllers",
    "Enterprise Read-only Domain Controllers",
    "RAS and IAS Servers",
    "Allowed RODC Password Replication Group",
    "Denied RODC Password Replication Group",
    "Administrators",
    "Users",
    "Guests",
    "Power Users",
    "Account Operators",
    "Server Operators",
    "Print Operators",
    "Backup Operators",
    "Replicator",
    "Pre-Windows 2000 Compatible Access",
    "Remote Desktop Users",
    "Network Configuration Operators",
    "Incoming Forest Trust Builders",
    "Performance Monitor Users",
    "Performance Log Users",
    "Windows Authorization Access Group",
    "Terminal Server License Servers",
    "Distributed COM Users",
    "IIS_IUSRS",
    "Cryptographic Operators",
    "Event Log Readers",
    "Certificate Service DCOM Access",
    "Cloneable Domain Controllers",
    "Protected Users",
    "Key Admins",
    "Enterprise Key Admins",
    "RDS Remote Access Servers",
    "RDS Endpoint Servers",
    "RDS Management Servers",
    "Hyper-V Administrators",
    "Access Control Assistance Operators",
    "Remote Management Users",
    "Storage Replica Administrators",
    // Made with a domain whose DNS the DC serves itself, though above the well-known RIDs.
    "DnsAdmins",
    "DnsUpdateProxy",
};

struct WellKnownPrincipal {
    std::string_view domain;  // empty: a principal of no domain
    std::string_view name;
};

constexpr WellKnownPrincipal kWellKnownPrincipals[] = {
    {"", "Everyone"},
    {"NT AUTHORITY", "INTERACTIVE"},
    {"NT AUTHORITY", "Authenticated Users"},
};

bool SameName(std::string_view a, std::string_view b) {
    return platform::system::UpperCased(a) == platform::system::UpperCased(b);
}

// The principal called `name`, in `domain` when one is given.
std::string PrincipalNamed(std::string_view name, std::optional<std::string_view> domain) {
    for (const WellKnownPrincipal& principal : kWellKnownPrincipals) {
        // No domain at all matches a principal of any domain, while an empty one is a domain like
        // the others: "\Everyone" is found, "\INTERACTIVE" is not.
        if (SameName(principal.name, name) && (!domain || SameName(principal.domain, *domain))) {
            // The table's spelling is returned, not the caller's: "everyone" gives "Everyone".
            return std::string(principal.name);
        }
    }
    return "";
}

}  // namespace

// The whole name is compared, so it must come without a domain: "CORP\Administrator" does not
// match.
bool IsBuiltInAccount(std::string_view name) {
    return std::ranges::any_of(kBuiltInAccounts,
                               [&](std::string_view builtIn) { return SameName(builtIn, name); });
}

LocalGroupMemberName LocalGroupMemberNameOf(std::string_view written,
                                            std::string_view targetDomain) {
    const std::size_t slash = written.find('\\');
    if (slash == std::string_view::npos) {
        // An unqualified name may be either, so both fields can be set: "Everyone" fills both,
        // "jsmith" the account alone.
        return {std::string(written), PrincipalNamed(written, std::nullopt)};
    }
    const std::string_view domain = written.substr(0, slash);
    const std::string_view name = written.substr(slash + 1);
    // For target domain "SALES", "sales\ann" gives account "ann". The empty test keeps "\ann" from
    // counting as an account when the target's domain is not given.
    if (!targetDomain.empty() && SameName(domain, targetDomain)) return {std::string(name), ""};
    // "NT AUTHORITY\interactive" gives principal "INTERACTIVE"; "OTHER\ann" leaves both fields
    // empty.
    return {"", PrincipalNamed(name, domain)};
}

}  // namespace orvenda

/*
 * Finds the servers a spread load may use. The embedded database is refused first; then the
 * domain's DNS name is worked out, its SRV records are queried, and the hosts found are merged
 * with the PDC the run already has. Whatever leaves nothing to spread over ends in a RunError, so
 * a returned list holds at least two servers.
 */
#include "program/spread/domain_dcs.h"

#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/netapi/provider_selection.h"
#include "platform/system/unicode_text.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

namespace sys = platform::system;

std::string SambaSetting(std::string_view key) {
    std::ifstream smbConf(netapi::kSambaConfigPath);
    return netapi::GlobalSambaSetting(smbConf, key);
}

// The domain's DNS name: this computer's realm when `domain` names its domain, else `domain`
// itself when it is a DNS name.
std::string DnsNameOf(const std::string& domain) {
    // Without a realm the workgroup is not compared either, since there would be no DNS name to
    // return for it.
    const std::string realm = SambaSetting("realm");
    const std::string upper = sys::UpperCased(domain);
    if (!realm.empty() &&
        (upper == sys::UpperCased(realm) || upper == sys::UpperCased(SambaSetting("workgroup")))) {
        return realm;
    }
    // A dot is what tells a DNS name from a NetBIOS one: "corp.test" is used as given, while
    // "CORP" that matches nothing above raises the error.
    if (domain.find('.') != std::string::npos) return domain;
    throw RunError("Cannot spread the load over the domain '" + domain +
                   "': its DNS name is not known here. Give its DNS name with --domain, or run "
                   "on a member of that domain (realm in " +
                   std::string(netapi::kSambaConfigPath) + ").");
}

// The host names of the SRV records of `name`; none when there are none.
std::vector<std::string> SrvTargets(const std::string& name) {
    // NS_MAXMSG is the largest size a DNS message can have, so an answer is not cut short.
    std::vector<unsigned char> answer(NS_MAXMSG);
    const int length = ::res_query(name.c_str(), ns_c_in, ns_t_srv, answer.data(),
                                   static_cast<int>(answer.size()));
    std::vector<std::string> hosts;
    ns_msg message{};
    // A failed query and an unreadable answer both give an empty list, which the caller reports as
    // no other controller found.
    if (length < 0 || ::ns_initparse(answer.data(), length, &message) != 0) return hosts;
    for (int index = 0; index < ns_msg_count(message, ns_s_an); ++index) {
        // Skips records of another type, such as a CNAME, and data shorter than the three 16-bit
        // numbers (6 bytes), where the host name would start beyond the record.
        ns_rr record{};
        if (::ns_parserr(&message, ns_s_an, index, &record) != 0 ||
            ns_rr_type(record) != ns_t_srv || ns_rr_rdlen(record) < 3 * NS_INT16SZ) {
            continue;
        }
        char host[NS_MAXDNAME];
        // Priority, weight and port come before the target.
        if (::dn_expand(ns_msg_base(message), ns_msg_end(message),
                        ns_rr_rdata(record) + 3 * NS_INT16SZ, host, sizeof host) < 0) {
            continue;
        }
        hosts.emplace_back(host);
    }
    return hosts;
}

// The host's first label in upper case: "\\DC1" and "dc1.orvenda.test" are one DC.
std::string HostKey(std::string_view host) {
    while (host.starts_with('\\')) host.remove_prefix(1);
    return sys::UpperCased(host.substr(0, host.find('.')));
}

// The embedded database is one computer's own, whatever domain the run names.
void RefuseEmbeddedDatabase() {
    std::ifstream smbConf(netapi::kSambaConfigPath);
    // A configuration file that cannot be opened counts as not joined.
    const bool joined = smbConf && netapi::IsDomainMemberBySambaConfig(smbConf);
    if (netapi::ChooseProvider(std::getenv("ORVENDA_NETAPI"), joined, true).kind ==
        netapi::ProviderKind::Embedded) {
        throw RunError(
            "Cannot spread the load: the target is the embedded account database, which is this "
            "computer's own. --spread shares a load among the domain controllers of a domain "
            "this computer is a member of; load without it.");
    }
}

}  // namespace

std::vector<std::string> DomainControllersToSpreadOver(const std::string& domain,
                                                       const std::string& pdc) {
    RefuseEmbeddedDatabase();
    const std::string query = "_ldap._tcp.dc._msdcs." + DnsNameOf(domain);
    std::vector<std::string> others;
    for (const std::string& host : SrvTargets(query)) {
        // Comparing keys drops the PDC's own record and repeated hosts: with "\\DC1" as the PDC,
        // the records dc1.corp.test, dc2.corp.test and DC2.corp.test leave only "\\dc2.corp.test".
        const bool known = HostKey(host) == HostKey(pdc) ||
                           std::ranges::any_of(others, [&](const std::string& other) {
                               return HostKey(other) == HostKey(host);
                           });
        if (!known) others.push_back("\\\\" + host);
    }
    if (others.empty()) {
        throw RunError("Cannot spread the load: the DNS lists no writable domain controller of '" +
                       domain + "' besides " + pdc + " (" + query +
                       "). Load without --spread, or check the domain's DNS.");
    }
    // DNS may list the same records in a different order each time. Sorting gives a controller the
    // same position on every run with the same set, and the load picks controllers by position.
    std::ranges::sort(others);
    std::vector<std::string> servers{pdc};
    servers.insert(servers.end(), others.begin(), others.end());
    return servers;
}

}  // namespace orvenda

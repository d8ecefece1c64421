#include "program/accounts/domain_controllers.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/system/service_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/operation_result.h"

namespace orvenda {
namespace {

// The platform's DsGetDcName flags that the program asks with.
constexpr int32_t kForceRediscovery = 0x00000001;
constexpr int32_t kDirectoryServiceRequired = 0x00000010;
constexpr int32_t kWritableRequired = 0x00001000;
constexpr int32_t kReturnDnsName = 0x40000000;
constexpr int32_t kReturnFlatName = static_cast<int32_t>(0x80000000U);

constexpr std::size_t kNameBufferSize = 256;

struct LocatorAnswer {
    std::string controller;
    std::string domain;
};

std::optional<LocatorAnswer> AskLocator(const std::string& domainName, int32_t flags) {
    LocatorAnswer answer{std::string(kNameBufferSize, ' '), std::string(kNameBufferSize, ' ')};
    if (halvern::FindDomainController(domainName, flags, answer.controller, answer.domain) !=
        halvern::kSuccess) {
        return std::nullopt;
    }
    return answer;
}

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool IsAddress(const std::string& host) {
    in6_addr scratch{};
    return ::inet_pton(AF_INET, host.c_str(), &scratch) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), &scratch) == 1;
}

// The host part of a controller's name: no backslashes; a host name up to its first dot.
std::string HostKey(std::string_view name) {
    while (name.starts_with('\\')) name.remove_prefix(1);
    std::string host(name);
    if (!IsAddress(host)) host = host.substr(0, host.find('.'));
    return UpperCase(host);
}

bool IsAmong(const std::string& controller, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return SameController(controller, name); });
}

void AppendTargets(const std::vector<platform::system::ServiceRecord>& records,
                   std::vector<std::string>& controllers) {
    for (const auto& record : records) {
        const std::string controller = "\\\\" + record.target;
        if (!IsAmong(controller, controllers)) controllers.push_back(controller);
    }
}

}  // namespace

std::vector<std::string> WritableDomainControllers(const std::string& domainName) {
    // The locator gives the domain's DNS name (its cached answer will do for that); a domain
    // it finds no directory for has no other controller to list.
    const auto found = AskLocator(domainName, kDirectoryServiceRequired | kReturnDnsName);
    if (!found || found->domain.empty()) return {};
    using platform::system::LookUpServiceRecords;
    std::vector<std::string> controllers;
    AppendTargets(LookUpServiceRecords("_ldap._tcp.pdc._msdcs." + found->domain), controllers);
    AppendTargets(LookUpServiceRecords("_ldap._tcp.dc._msdcs." + found->domain), controllers);
    return controllers;
}

std::optional<std::string> FindWritableDomainController(const std::string& domainName,
                                                        const std::vector<std::string>& notThese) {
    // The locator pings every candidate at once and gives the first that answers, so a dead
    // controller costs nothing here; only when it picks an excluded one are the others asked
    // one by one.
    const auto found =
        AskLocator(domainName, kWritableRequired | kForceRediscovery | kReturnFlatName);
    if (found && !IsAmong(found->controller, notThese)) return found->controller;
    for (const std::string& controller : WritableDomainControllers(domainName)) {
        if (!IsAmong(controller, notThese) && ControllerAnswers(controller)) return controller;
    }
    return std::nullopt;
}

bool IsDirectoryDomain(const std::string& domainName) {
    return AskLocator(domainName, kDirectoryServiceRequired).has_value();
}

bool ControllerAnswers(const std::string& server) {
    std::string domain(kNameBufferSize, ' ');
    return !IsUnreachableStatus(halvern::GetDomainName(server, domain));
}

std::optional<std::string> DomainOfServer(const std::string& server) {
    std::string domain(kNameBufferSize, ' ');
    if (halvern::GetDomainName(server, domain) != halvern::kSuccess) return std::nullopt;
    return UpperCase(domain);
}

std::optional<std::string> FlatDomainName(const std::string& domainName) {
    const auto found = AskLocator(domainName, kReturnFlatName);
    if (!found) return std::nullopt;
    return UpperCase(found->domain);
}

bool SameDomain(const std::string& one, const std::string& other) {
    return !one.empty() && UpperCase(one) == UpperCase(other);
}

bool SameController(const std::string& one, const std::string& other) {
    const std::string key = HostKey(one);
    return !key.empty() && key == HostKey(other);
}

}  // namespace orvenda

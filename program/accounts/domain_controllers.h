#pragma once

// A domain's domain controllers: which are writable, which answers now, and which domain a
// server belongs to. Controllers are named "\\NAME" (the locator's flat name or DNS's full
// name, both of which the account library takes as a server).

#include <optional>
#include <string>
#include <vector>

namespace orvenda {

// The writable domain controllers of `domainName` (flat or DNS name; empty: this computer's
// domain), the PDC emulator first, the others in DNS's order of preference. Read from DNS's
// SRV records under the domain's DNS name, where read-only controllers do not register. Empty
// for a domain without a directory (this computer's own account database), or when neither the
// DC locator nor DNS answers.
std::vector<std::string> WritableDomainControllers(const std::string& domainName);

// A writable domain controller of `domainName` that answers now and is none of `notThese`:
// the DC locator's pick, found afresh (its cache keeps naming a dead controller for minutes),
// else the first of WritableDomainControllers that answers. None when no other one answers.
std::optional<std::string> FindWritableDomainController(const std::string& domainName,
                                                        const std::vector<std::string>& notThese);

// True when the DC locator finds a directory's domain controller for `domainName`: a domain of
// many controllers, rather than one computer's own account database.
bool IsDirectoryDomain(const std::string& domainName);

// True when `server` answers the account library's calls, if only to refuse them.
bool ControllerAnswers(const std::string& server);

// The flat name of the domain `server` belongs to, in capitals, as the server itself says;
// none when it does not answer.
std::optional<std::string> DomainOfServer(const std::string& server);

// The flat name of `domainName` (flat or DNS name), in capitals, as the DC locator gives it;
// none when the locator finds no controller of it.
std::optional<std::string> FlatDomainName(const std::string& domainName);

// Whether two flat names name one domain: they compare without regard to case.
bool SameDomain(const std::string& one, const std::string& other);

// Whether two names name the same controller: "\\DC1", "dc1" and "\\dc1.orvenda.test" do. An
// address names only itself.
bool SameController(const std::string& one, const std::string& other);

}  // namespace orvenda

#include "program/commands/resume_target.h"

#include <optional>

#include "program/accounts/domain_controllers.h"
#include "program/datafiles/data_format.h"

namespace orvenda {
namespace {

std::string ServerName(const std::string& name) {
    return name.starts_with("\\\\") ? name : "\\\\" + name;
}

std::string TargetText(const TargetSettings& target) {
    const std::string name(TrimSpaces(target.name));
    return target.domain ? "the domain " + name : ServerName(name);
}

// The flat name of the domain a machine or domain target belongs to, from a controller of it
// that answers now; none when none does.
std::optional<std::string> AnsweringDomain(const TargetSettings& target) {
    const std::string name(TrimSpaces(target.name));
    if (!target.domain) return DomainOfServer(ServerName(name));
    const std::optional<std::string> controller = FindWritableDomainController(name, {});
    return controller ? DomainOfServer(*controller) : std::nullopt;
}

// The flat name of the domain of the interrupted load's target, which may well be gone: a named
// domain as the locator knows it, else as it was typed; a machine as it says itself, or as a
// listed controller of `likelyDomain`.
std::optional<std::string> InterruptedDomain(const TargetSettings& target,
                                             const std::string& likelyDomain) {
    const std::string name(TrimSpaces(target.name));
    if (target.domain) return FlatDomainName(name).value_or(name);
    if (const std::optional<std::string> own = DomainOfServer(ServerName(name))) return own;
    for (const std::string& controller : WritableDomainControllers(likelyDomain)) {
        if (SameController(controller, name)) return likelyDomain;
    }
    return std::nullopt;
}

}  // namespace

std::string ResumeTargetRefusal(const TargetSettings& interrupted, const TargetSettings& elsewhere) {
    const std::string there = TargetText(elsewhere);
    const std::optional<std::string> domain = AnsweringDomain(elsewhere);
    if (!domain && elsewhere.domain) {
        return "No domain controller of " + std::string(TrimSpaces(elsewhere.name)) +
               " answers: start one, check the domain's name, or resume on a domain controller "
               "of the interrupted load's domain (--machine NAME).";
    }
    if (!domain) {
        return there + " does not answer: start it, or resume on another domain controller " +
               "of the interrupted load's domain (--machine NAME or --domain NAME).";
    }
    if (!IsDirectoryDomain(*domain)) {
        return "The interrupted load went to one computer's own account database, which no "
               "other computer holds: resume it without --machine or --domain.";
    }
    const std::optional<std::string> origin = InterruptedDomain(interrupted, *domain);
    if (!origin) {
        return TargetText(interrupted) + ", the interrupted load's target, does not answer and " +
               "is not a domain controller of " + *domain + ": resume on a domain controller " +
               "of its own domain, or without --machine or --domain once it is back.";
    }
    if (!SameDomain(*origin, *domain)) {
        const std::string origins =
            interrupted.domain ? "the domain " + *origin
                               : TargetText(interrupted) + " of the domain " + *origin;
        return there + " is in the domain " + *domain + ", but the interrupted load went to " +
               origins + ": resume on a domain controller of " + *origin +
               " (--machine NAME or --domain " + *origin + ").";
    }
    return {};
}

}  // namespace orvenda

#include "program/commands/target_server.h"

#include <optional>
#include <string>
#include <vector>

#include "program/accounts/domain_controllers.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/operation_result.h"
#include "program/datafiles/data_format.h"
#include "program/run/problem_report.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {
constexpr std::size_t kServerBufferSize = 256;
constexpr int32_t kBadNetPath = 53;  // a controller that was found but does not answer
constexpr int32_t kDcNotFound = 2453;

// The primary domain controller that the last SetServer found dead or could not name
// ("" when it could not), while gsServer stands in for it.
struct StandIn {
    bool active = false;
    std::string primary;
    std::string domain;
};
StandIn gStandIn;

std::string ShownDomain(const std::string& domainName) {
    return domainName.empty() ? "this computer's domain" : domainName;
}

std::string PrimaryText(const StandIn& standIn) {
    return standIn.primary.empty() ? "The primary domain controller of " + standIn.domain
                                   : "The primary domain controller " + standIn.primary;
}

// Another writable controller of `domainName` for the primary one, which did not answer (or,
// when `primary` is empty, could not be found), into gsServer, and a log line that says so.
// False when none answers.
bool TakeAnotherController(const std::string& domainName, const std::string& primary) {
    const std::vector<std::string> dead =
        primary.empty() ? std::vector<std::string>{} : std::vector<std::string>{primary};
    const std::optional<std::string> other = FindWritableDomainController(domainName, dead);
    if (!other) return false;
    gStandIn = {true, primary, ShownDomain(domainName)};
    gsServer = *other;
    WriteLog(PrimaryText(gStandIn) + (primary.empty() ? " cannot be found" : " does not answer") +
             "; the load goes to " + gsServer + ", a writable domain controller of " +
             gStandIn.domain + ".");
    return true;
}

}  // namespace

bool SetServer() {
    const TargetSettings target = MainWindow().ReadTargetSettings();
    const std::string name(TrimSpaces(target.name));
    gStandIn = {};
    if (!target.domain && !target.applyToPdc) {
        gsServer = name.starts_with("\\\\") ? name : "\\\\" + name;
        return false;
    }
    gsServer.assign(kServerBufferSize, ' ');
    const int32_t status = target.domain ? halvern::GetDomainServer("", name, gsServer)
                                         : halvern::GetDomainServer(name, "", gsServer);
    const std::string lookupProblem = status == 0 ? "" : halvern::LastProblem();
    if (status == 0 && ControllerAnswers(gsServer)) return false;
    // Another controller can stand in for one that is missing, not for refused credentials; a
    // machine that does not answer leaves its domain, and so any other controller, unknown.
    const bool wantOfController =
        status == 0 || status == kDcNotFound || IsUnreachableStatus(status);
    const std::optional<std::string> domainName =
        !wantOfController ? std::nullopt
        : target.domain   ? std::optional<std::string>(name)
                          : DomainOfServer(name);
    if (domainName && TakeAnotherController(*domainName, status == 0 ? gsServer : "")) {
        return false;
    }
    ReportLibraryProblem(lookupProblem);
    if (domainName) {
        ReportLibraryProblem("No domain controller of " + ShownDomain(*domainName) +
                             " answers: start one, or check the domain's name and the network.");
    }
    gsLastError = NetErrorText(status == 0 ? kBadNetPath : status);
    return true;
}

std::string TargetServerText() {
    if (!gStandIn.active) return gsServer;
    return gsServer + " (standing in for " +
           (gStandIn.primary.empty() ? "the primary domain controller, which cannot be found"
                                     : "the primary domain controller " + gStandIn.primary +
                                           ", which does not answer") +
           ")";
}

}  // namespace orvenda

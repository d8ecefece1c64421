#include "program/run/controller_finder.h"

#include <utility>

#include "program/accounts/domain_controllers.h"
#include "program/datafiles/data_format.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

ControllerFinder& TestFinder() {
    static ControllerFinder finder;
    return finder;
}

// A writable controller of the target's domain other than the dead one, that answers now.
std::optional<std::string> AskTheDomain(const std::string& dead) {
    const TargetSettings target = MainWindow().ReadTargetSettings();
    if (!target.domain && !target.applyToPdc) return std::nullopt;
    const std::string name(TrimSpaces(target.name));
    const std::optional<std::string> domainName =
        target.domain ? std::optional<std::string>(name) : DomainOfServer(name);
    if (!domainName) return std::nullopt;
    return FindWritableDomainController(*domainName, {dead});
}

}  // namespace

std::optional<std::string> FindOtherController(const std::string& dead) {
    if (TestFinder()) return TestFinder()(dead);
    return AskTheDomain(dead);
}

void SetControllerFinderForTesting(ControllerFinder finder) { TestFinder() = std::move(finder); }

}  // namespace orvenda

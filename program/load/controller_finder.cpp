#include "program/load/controller_finder.h"

#include <utility>
#include <vector>

#include "program/accounts/domain_controllers.h"
#include "program/datafiles/data_format.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

ControllerFinder& TestFinder() {
    static ControllerFinder finder;
    return finder;
}

// The target's domain and its writable controllers, learnt while the target answered: a dead
// machine cannot say which domain it belonged to, and the DC locator and DNS need not answer
// at the very moment of a switch.
struct KnownDomain {
    std::string name;
    std::vector<std::string> controllers;
};

std::optional<KnownDomain>& Learnt() {
    static std::optional<KnownDomain> known;
    return known;
}

// The domain the target belongs to, asked now; none for a target that is one machine.
std::optional<std::string> DomainOfTarget() {
    const TargetSettings target = MainWindow().ReadTargetSettings();
    if (!target.domain && !target.applyToPdc) return std::nullopt;
    const std::string name(TrimSpaces(target.name));
    return target.domain ? std::optional<std::string>(name) : DomainOfServer(name);
}

// A writable controller of the target's domain other than the dead one, that answers now.
std::optional<std::string> AskTheDomain(const std::string& dead) {
    const std::optional<std::string> domain = Learnt() ? Learnt()->name : DomainOfTarget();
    if (!domain) return std::nullopt;
    if (auto found = FindWritableDomainController(*domain, {dead})) return found;
    if (!Learnt()) return std::nullopt;
    for (const std::string& controller : Learnt()->controllers) {
        if (!SameController(controller, dead) && ControllerAnswers(controller)) return controller;
    }
    return std::nullopt;
}

}  // namespace

void LearnTargetDomain() {
    Learnt().reset();
    if (TestFinder()) return;
    const std::optional<std::string> domain = DomainOfTarget();
    if (domain) Learnt() = KnownDomain{*domain, WritableDomainControllers(*domain)};
}

std::optional<std::string> FindOtherController(const std::string& dead) {
    if (TestFinder()) return TestFinder()(dead);
    return AskTheDomain(dead);
}

void SetControllerFinderForTesting(ControllerFinder finder) { TestFinder() = std::move(finder); }

}  // namespace orvenda

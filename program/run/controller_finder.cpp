/*
 * Looks for a controller to use in place of one that no longer answers. A finder set for testing
 * takes over the whole search; otherwise the library is asked, using the target settings the
 * window holds at that moment. An empty result means no other controller was found.
 */
#include "program/run/controller_finder.h"

#include <strings.h>

#include <utility>

#include "program/accounts/halvern_binding.h"
#include "program/datafiles/data_format.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr std::size_t kServerBufferSize = 256;

ControllerFinder& TestFinder() {
    static ControllerFinder finder;
    return finder;
}

// The domain's controller as the library names it now, unless it is the dead one.
std::optional<std::string> AskForTheDomainController(const std::string& dead) {
    const TargetSettings target = MainWindow().ReadTargetSettings();
    // A target given as a plain server, without the PDC option, names no domain controller to look
    // up.
    if (!target.domain && !target.applyToPdc) return std::nullopt;
    const std::string name(TrimSpaces(target.name));
    std::string server(kServerBufferSize, ' ');
    // A domain name goes in the second argument, a server name in the first; the one not used
    // stays empty.
    const int32_t status = target.domain ? halvern::GetDomainServer("", name, server)
                                         : halvern::GetDomainServer(name, "", server);
    server = std::string(TrimSpaces(server));
    // Names are compared without regard to case, so the dead controller is not handed back in
    // another spelling.
    if (status != halvern::kSuccess || server.empty() ||
        ::strcasecmp(server.c_str(), dead.c_str()) == 0) {
        return std::nullopt;
    }
    return server;
}

}  // namespace

std::optional<std::string> FindOtherController(const std::string& dead) {
    if (TestFinder()) return TestFinder()(dead);
    return AskForTheDomainController(dead);
}

void SetControllerFinderForTesting(ControllerFinder finder) { TestFinder() = std::move(finder); }

}  // namespace orvenda

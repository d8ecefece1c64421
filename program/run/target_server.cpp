/*
 * Turns the window's target settings into the server name in gsServer, looking up a domain
 * controller unless the machine itself is the target.
 */
#include "program/run/target_server.h"

#include <string>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/datafiles/data_format.h"
#include "program/run/problem_report.h"
#include "program/run/run_state.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {
constexpr std::size_t kServerBufferSize = 256;
}

bool SetServer() {
    const TargetSettings target = MainWindow().ReadTargetSettings();
    // The earlier server name is overwritten here, so it is gone even when the lookup then fails.
    gsServer.assign(kServerBufferSize, ' ');
    const std::string name(TrimSpaces(target.name));
    int32_t status = 0;
    if (target.domain) {
        status = halvern::GetDomainServer("", name, gsServer);
    } else if (target.applyToPdc) {
        status = halvern::GetDomainServer(name, "", gsServer);
    } else {
        // A name typed with its backslashes is kept, so "PC1" and "\\PC1" both give "\\PC1".
        gsServer = name.starts_with("\\\\") ? name : "\\\\" + name;
        return false;
    }
    if (status != 0) {
        gsLastError = NetErrorText(status);
        ReportLibraryProblem(halvern::LastProblem());
        return true;
    }
    return false;
}

}  // namespace orvenda

/*
 * Runs samba-tool against the database named in the environment and turns its output, one member
 * per line, into domain-qualified names.
 */
#include "tests/platform/netapi/samba_dc_view.h"

#include <cstdlib>
#include <sstream>

#include "tests/batch/piped_program.h"
#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {
namespace {

// samba-tool's output for `arguments`, on the DC's database (scripts/samba-dc names it).
std::string SambaTool(std::vector<std::string> arguments) {
    const char* database = std::getenv("ORVENDA_TEST_DC_SAM");
    // Without the variable, -H gets an empty name.
    arguments.insert(arguments.end(), {"-H", database == nullptr ? "" : database});
    const orvenda::testing::ProgramResult result =
        orvenda::testing::RunProgram("/usr/bin/samba-tool", arguments);
    // A failing run that printed nothing is accepted and later gives an empty member list; failure
    // with output fails the test.
    EXPECT_TRUE(result.status == 0 || result.out.empty()) << result.err;
    return result.out;
}

}  // namespace

std::vector<std::string> LocalGroupMembersOnDc(const std::string& group) {
    std::istringstream lines(SambaTool({"group", "listmembers", group}));
    std::vector<std::string> members;
    for (std::string line; std::getline(lines, line);) members.push_back(InDomain(line));
    return members;
}

}  // namespace netapi::testing

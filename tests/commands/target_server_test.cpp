/*
 * Checks how the target the operator typed becomes the server name that a run uses. SetServer
 * reads the window's target, which holds whether it is a domain, the name and the PDC box, and
 * leaves the result in gsServer. It returns false on success and true on failure, with the reason
 * in gsLastError. The lookups that succeed use this computer's own name, so no other machine is
 * needed.
 */
#include "program/commands/target_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/system/computer_name.h"
#include "program/run/run_state.h"
#include "tests/support/row_name.h"
#include "tests/support/run_fixture.h"

namespace orvenda {
namespace {

using testing::RowName;
using testing::RunTest;

struct MachineCase {
    const char* name;
    const char* typed;
    const char* server;
};

// An empty box is no error at this stage: it gives the two backslashes alone.
const MachineCase kMachineCases[] = {
    {"BackslashesPutInFront", "ACCOUNTS1", "\\\\ACCOUNTS1"},
    {"BackslashesKept", "\\\\ACCOUNTS1", "\\\\ACCOUNTS1"},
    {"BlanksRemoved", "  ACCOUNTS1  ", "\\\\ACCOUNTS1"},
    {"EmptyBox", "   ", "\\\\"},
};

class MachineTargetTest : public RunTest, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(MachineTargetTest, WithoutThePdcTheMachineIsTheServer) {
    window.target = {false, GetParam().typed, false};
    EXPECT_FALSE(SetServer());
    EXPECT_EQ(gsServer, GetParam().server);
}

INSTANTIATE_TEST_SUITE_P(Names, MachineTargetTest, ::testing::ValuesIn(kMachineCases), RowName());

class SetServerTest : public RunTest {
  protected:
    std::string Upper(std::string text) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char may hold.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    }
    const std::string computer = platform::system::ComputerName();
};

TEST_F(SetServerTest, MachineWithPdcAsksTheMachineForItsController) {
    window.target = {false, "  " + computer + " ", true};
    EXPECT_FALSE(SetServer());
    EXPECT_EQ(gsServer, "\\\\" + computer);
}

TEST_F(SetServerTest, DomainTargetAsksForTheDomainsControllerWhateverThePdcBox) {
    // The domain is typed in capitals while the server is expected in the computer's own spelling,
    // so the name comes from the lookup and not from the box.
    window.target = {true, Upper(computer), false};
    EXPECT_FALSE(SetServer());
    EXPECT_EQ(gsServer, "\\\\" + computer);
}

TEST_F(SetServerTest, FailedLookupGivesTheStatusText) {
    window.Answer(MessageAnswer::Ok);  // no controller of the domain answers
    window.target = {true, "NO-SUCH-DOMAIN", true};
    EXPECT_TRUE(SetServer());
    EXPECT_EQ(gsLastError, "Could not find domain controller for this domain.");

    // A machine that cannot be reached gives another reason than an unknown domain, and it
    // replaces the one left by the first lookup.
    window.target = {false, "no-such-machine", true};
    EXPECT_TRUE(SetServer());
    EXPECT_EQ(gsLastError, "The network path was not found.");
}

}  // namespace
}  // namespace orvenda

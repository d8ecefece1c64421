// CreateShare, DeleteShare, GetDomainServer, FindDomainController, GetDomainName and GetUserLogons through the C
// interface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "library/halvern.h"
#include "platform/netapi/netapi.h"
#include "tests/library/halvern_fixture.h"
#include "tests/library/recording_window.h"

namespace halvern::testing {
namespace {

// A share as the platform keeps it, read past the library.
struct StoredShare {
    // The platform's answer to the read; the other members keep their empty or zero values unless
    // it is 0.
    netapi::NET_API_STATUS status;
    std::string path;
    std::string remark;
    uint32_t type = 0;
    uint32_t maxUses = 0;
};

// Asks the platform directly, so that a test does not rely on the library to check the library.
StoredShare ReadShare(const std::string& server, const char* name) {
    uint8_t* buffer = nullptr;
    StoredShare share{netapi::NetShareGetInfo(server.c_str(), name, 2, &buffer), {}, {}};
    if (share.status == 0) {
        const auto& info = *reinterpret_cast<const netapi::SHARE_INFO_2*>(buffer);
        // The strings are copied here because the info points into the buffer that is freed below.
        share.path = info.shi2_path;
        share.remark = info.shi2_remark;
        share.type = info.shi2_type;
        share.maxUses = info.shi2_max_uses;
    }
    netapi::NetApiBufferFree(buffer);
    return share;
}

std::string UpperCase(std::string text) {
    // The character goes in as unsigned char because toupper is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

class ShareExportsTest : public HalvernTest {
  protected:
    // A path inside a share of this computer, as another machine would name it.
    std::string Unc(const std::string& rest) const { return "\\\\" + server + "\\" + rest; }
};

TEST_F(ShareExportsTest, APlainPathIsSharedAsItIs) {
    ASSERT_EQ(CreateShare(server.c_str(), "/srv/data", "Data"), 0);
    const StoredShare share = ReadShare(server, "Data");
    EXPECT_EQ(share.path, "/srv/data");
    // CreateShare takes no remark of its own; the share's name is stored as one.
    EXPECT_EQ(share.remark, "Data");
    EXPECT_EQ(share.type, netapi::STYPE_DISKTREE);
    EXPECT_EQ(share.maxUses, netapi::SHI_USES_UNLIMITED);
}

TEST_F(ShareExportsTest, AUncPathIsSharedByItsLocalFolder) {
    // This share must exist first, since the UNC paths below are resolved by looking up its
    // folder.
    ASSERT_EQ(CreateShare(server.c_str(), "/srv/data", "Data"), 0);
    ASSERT_EQ(CreateShare(server.c_str(), Unc("Data\\users\\bob").c_str(), "BobHome"), 0);
    ASSERT_EQ(CreateShare(server.c_str(), Unc("Data").c_str(), "DataAgain"), 0);
    EXPECT_EQ(ReadShare(server, "BobHome").path, "/srv/data/users/bob");
    EXPECT_EQ(ReadShare(server, "DataAgain").path, "/srv/data");
}

TEST_F(ShareExportsTest, AFailedLookupCreatesNoShare) {
    // The machine is this one but the share is unknown, which gives 2310; a machine that cannot be
    // reached gives 53 below.
    EXPECT_EQ(CreateShare(server.c_str(), Unc("Nowhere\\x").c_str(), "X"), 2310);
    EXPECT_EQ(CreateShare(server.c_str(), "\\\\elsewhere\\Data\\x", "X"), 53);
    // Reading X past the library shows that neither failed call left a share behind.
    EXPECT_EQ(ReadShare(server, "X").status, 2310u);  // NERR_NetNameNotFound
}

TEST_F(ShareExportsTest, PlatformStatusesComeThroughUnchanged) {
    ASSERT_EQ(CreateShare(server.c_str(), "/srv/data", "Data"), 0);
    // The path differs, so it is the name alone that makes the share a duplicate.
    EXPECT_EQ(CreateShare(server.c_str(), "/srv/other", "Data"), 2118);  // NERR_DuplicateShare
    EXPECT_EQ(DeleteShare(server.c_str(), "Data"), 0);
    EXPECT_EQ(DeleteShare(server.c_str(), "Data"), 2310);
    EXPECT_EQ(ReadShare(server, "Data").status, 2310u);
}

class DomainExportsTest : public HalvernTest {};

TEST_F(DomainExportsTest, TheDomainServerKeepsItsBackslashes) {
    ResultText result;
    // This computer's name in upper case serves as the domain. Both sides are upper-cased below,
    // so the case of the answer is left open.
    ASSERT_EQ(GetDomainServer(server.c_str(), UpperCase(server).c_str(), &result.pointer), 0);
    EXPECT_EQ(UpperCase(result.text()), "\\\\" + UpperCase(server));
}

TEST_F(DomainExportsTest, FailuresLeaveTheResultAsItWas) {
    ResultText result;
    // Both failing calls get the same result object, so a write by either one would show in the
    // check for blanks.
    EXPECT_EQ(GetDomainServer(server.c_str(), "NO-SUCH-DOMAIN", &result.pointer), 2453);
    EXPECT_EQ(GetDomainName("\\\\elsewhere", &result.pointer), 53);
    EXPECT_EQ(result.text(), BlankText());
    EXPECT_EQ(GetDomainServer(server.c_str(), "", nullptr), 87);
    // A valid pointer to a null buffer is refused with the same status as a null pointer.
    char* noBuffer = nullptr;
    EXPECT_EQ(GetDomainName(server.c_str(), &noBuffer), 87);
}

TEST_F(DomainExportsTest, TheLocatorAnswersForThisComputerButFindsNoDirectory) {
    constexpr int32_t kWritableRequired = 0x1000;
    constexpr int32_t kDirectoryServiceRequired = 0x10;
    ResultText controller;
    ResultText domain;
    // Fills two results from one call: the controller with its leading backslashes, the domain
    // without them.
    ASSERT_EQ(FindDomainController(UpperCase(server).c_str(), kWritableRequired,
                                   &controller.pointer, &domain.pointer),
              0);
    EXPECT_EQ(UpperCase(controller.text()), "\\\\" + UpperCase(server));
    EXPECT_EQ(domain.text(), UpperCase(server));
    ResultText untouched;
    // Asking for a directory service fails with 1355, the same status as an unknown domain.
    EXPECT_EQ(FindDomainController("", kDirectoryServiceRequired, &untouched.pointer,
                                   &domain.pointer),
              1355);
    EXPECT_EQ(FindDomainController("NO-SUCH-DOMAIN", 0, &untouched.pointer, &domain.pointer),
              1355);
    EXPECT_EQ(untouched.text(), BlankText());
    // Both results are required, so a null second one is refused even though the first is usable.
    EXPECT_EQ(FindDomainController("", 0, &untouched.pointer, nullptr), 87);
}

TEST_F(DomainExportsTest, TheDomainNameIsTheAccountDomain) {
    ResultText result;
    ASSERT_EQ(GetDomainName(server.c_str(), &result.pointer), 0);
    EXPECT_EQ(result.text(), UpperCase(server));
}

TEST_F(DomainExportsTest, UserLogonsListWhoThePlatformSaysIsLoggedOn) {
    // Who is logged on depends on the machine that runs the test, so the expected names come from
    // the platform and are not written down.
    std::vector<std::string> expected;
    uint8_t* buffer = nullptr;
    uint32_t read = 0, total = 0, resume = 0;
    ASSERT_EQ(netapi::NetWkstaUserEnum(server.c_str(), 0, &buffer, netapi::MAX_PREFERRED_LENGTH,
                                       &read, &total, &resume),
              0u);
    const auto* users = reinterpret_cast<const netapi::WKSTA_USER_INFO_0*>(buffer);
    // Copied before the buffer is freed, as the entries point into it.
    for (uint32_t i = 0; i < read; ++i) expected.emplace_back(users[i].wkui0_username);
    netapi::NetApiBufferFree(buffer);

    RecordingWindow window;
    EXPECT_EQ(GetUserLogons(server.c_str(), 1, window.handle()), 0);
    // Compares the order as well as the names, so the library must pass them on as the platform
    // lists them.
    EXPECT_EQ(window.names(), expected);
    EXPECT_EQ(GetUserLogons("\\\\elsewhere", 1, window.handle()), 53);
}

}  // namespace
}  // namespace halvern::testing

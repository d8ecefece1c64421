// Finding a domain's controllers, on the embedded database: one computer that is its own
// domain's only controller and has no directory.

#include "program/accounts/domain_controllers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/accounts/accounts_fixture.h"

namespace orvenda {
namespace {

using ::testing::IsEmpty;
using ::testing::Optional;
using testing::AccountsTest;

class DomainControllersTest : public AccountsTest {
  protected:
    // This computer's account domain is named after it, in capitals.
    std::string OwnDomain() const {
        std::string name = server;
        // The cast matters for bytes above 127: toupper on a negative char is undefined.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    // The base class sets `server` before this initialiser runs.
    const std::string controller = "\\\\" + server;
};

TEST_F(DomainControllersTest, ThisComputerIsTheOnlyControllerAndListsNoOthers) {
    EXPECT_THAT(FindWritableDomainController(OwnDomain(), {}), Optional(controller));
    EXPECT_THAT(FindWritableDomainController("", {}), Optional(controller));
    // Leaving out the one controller there is leaves nothing to find, even though the domain is
    // known.
    EXPECT_EQ(FindWritableDomainController(OwnDomain(), {controller}), std::nullopt);
    EXPECT_EQ(FindWritableDomainController("OTHERDOMAIN", {}), std::nullopt);
    // The list is empty although the domain has a controller: this computer is not in it.
    EXPECT_THAT(WritableDomainControllers(OwnDomain()), IsEmpty());
}

TEST_F(DomainControllersTest, AServerTellsItsDomainOnlyWhenItAnswers) {
    EXPECT_THAT(DomainOfServer(controller), Optional(OwnDomain()));
    EXPECT_TRUE(ControllerAnswers(controller));
    EXPECT_EQ(DomainOfServer("\\\\elsewhere"), std::nullopt);
    EXPECT_FALSE(ControllerAnswers("\\\\elsewhere"));
    EXPECT_THAT(FlatDomainName(OwnDomain()), Optional(OwnDomain()));
    EXPECT_EQ(FlatDomainName("OTHERDOMAIN"), std::nullopt);
}

TEST(SameDomainTest, FlatNamesCompareWithoutRegardToCase) {
    EXPECT_TRUE(SameDomain("ORVENDA", "orvenda"));
    EXPECT_FALSE(SameDomain("ORVENDA", "ORVENDA2"));
    // Two empty names do not match, so an unknown domain is not taken for another unknown one.
    EXPECT_FALSE(SameDomain("", ""));
}

TEST(SameControllerTest, NamesOfOneControllerInEveryForm) {
    struct Row {
        const char* one;
        const char* other;
        bool same;
    };
    const Row rows[] = {
        {"\\\\DC1", "dc1", true},
        {"\\\\DC1", "\\\\dc1.orvenda.test", true},
        {"dc1.orvenda.test", "DC1.other.test", true},
        {"\\\\DC1", "\\\\DC2", false},
        {"\\\\dc10", "\\\\dc1", false},
        {"127.0.0.2", "\\\\127.0.0.2", true},
        {"127.0.0.2", "127.0.0.3", false},
        {"", "", false},
        {"\\\\", "", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SameController(row.one, row.other), row.same) << row.one << " / " << row.other;
    }
}

}  // namespace
}  // namespace orvenda

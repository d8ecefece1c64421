/*
 * Checks how an account name is turned into a DC index and which name of a load line is used for
 * that. The two belong together: a membership change reaches the DC that made the group only if
 * the line is routed by the group's name and that name gives the same index each time.
 */
#include "program/spread/spread_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/row_name.h"

namespace orvenda {
namespace {

// Each spelling is compared with the first of its row, so no particular index is required here.
// The row with É means that folding ASCII letters alone is not enough.
TEST(SpreadRuleTest, OneAccountGoesToOneDcWhateverTheCaseItIsWrittenIn) {
    const std::vector<std::vector<std::string>> spellings = {
        {"jsmith", "JSMITH", "JSmith"},
        {"Domain Sales", "domain sales", "DOMAIN SALES"},
        {"émile", "ÉMILE", "Émile"},
    };
    for (const std::size_t dcCount : {2u, 3u, 5u}) {
        for (const auto& names : spellings) {
            for (const std::string& name : names) {
                EXPECT_EQ(DcIndexOfAccount(name, dcCount), DcIndexOfAccount(names[0], dcCount))
                    << name << " among " << dcCount;
            }
        }
    }
}

// A run that stopped is finished by running the same load again: every account must go to the
// DC it went to before, on any host and in any build.
TEST(SpreadRuleTest, TheDcOfAnAccountIsTheSameInEveryRun) {
    struct Row {
        const char* name;
        std::size_t amongTwo;
        std::size_t amongThree;
    };
    // The expected indexes are literals, so a change to the rule that moves one of these accounts
    // shows here. The index also depends on the number of DCs: f00002 goes to 1 among two but to 0
    // among three.
    const Row rows[] = {
        {"f00001", 0, 0}, {"f00002", 1, 0}, {"jsmith", 0, 2}, {"Sales", 1, 2}, {"émile", 0, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DcIndexOfAccount(row.name, 2), row.amongTwo) << row.name;
        EXPECT_EQ(DcIndexOfAccount(row.name, 3), row.amongThree) << row.name;
    }
}

TEST(SpreadRuleTest, NumberedAccountsAreSharedAboutEvenly) {
    for (const std::size_t dcCount : {2u, 3u}) {
        std::vector<int> perDc(dcCount, 0);
        constexpr int kAccounts = 3000;
        for (int i = 0; i < kAccounts; ++i) {
            std::string name = "f";
            name += std::to_string(i);
            ++perDc[DcIndexOfAccount(name, dcCount)];
        }
        for (std::size_t dc = 0; dc < dcCount; ++dc) {
            // Each DC may be off by 3000 / 20 = 150 accounts: 1350 to 1650 pass for two DCs, 850
            // to 1150 for three.
            EXPECT_NEAR(perDc[dc], kAccounts / static_cast<int>(dcCount), kAccounts / 20)
                << "DC " << dc << " of " << dcCount;
        }
    }
}

struct RoutingRow {
    std::string name;
    FileKind kind;
    RelationshipMode mode;
    std::vector<std::string> related;
    std::string expected;
};

class MembershipRoutingTest : public ::testing::TestWithParam<RoutingRow> {};

// Every change to one group's members is made on the DC that made the group.
TEST_P(MembershipRoutingTest, TheGroupThatGainsTheMembersDecides) {
    const RoutingRow& row = GetParam();
    EXPECT_EQ(RoutingAccount(row.kind, "lineName", row.mode, "lineItem", row.related),
              row.expected);
}

// Where the line's account joins groups, the first related group decides, so Sales is taken and
// not Staff. Where the line's group gains members, its own item decides and the related names play
// no part. User and group lines go by their own name.
INSTANTIATE_TEST_SUITE_P(
    Lines, MembershipRoutingTest,
    ::testing::Values(
        RoutingRow{"UserLine", FileKind::User, RelationshipMode::UserInGroups, {}, "lineName"},
        RoutingRow{"GroupLine", FileKind::Group, RelationshipMode::UserInGroups, {}, "lineName"},
        RoutingRow{"UserInGroups",
                   FileKind::Relationship,
                   RelationshipMode::UserInGroups,
                   {"Sales", "Staff"},
                   "Sales"},
        RoutingRow{"GroupHasUsers",
                   FileKind::Relationship,
                   RelationshipMode::GroupHasUsers,
                   {"jsmith", "akhan"},
                   "lineItem"},
        RoutingRow{"GroupInGroups",
                   FileKind::Relationship,
                   RelationshipMode::GroupInGroups,
                   {"Printers"},
                   "Printers"},
        RoutingRow{"GroupHasGroups",
                   FileKind::Relationship,
                   RelationshipMode::GroupHasGroups,
                   {"Sales"},
                   "lineItem"}),
    testing::RowName());

}  // namespace
}  // namespace orvenda

// CreateGroup, DeleteGroup, GetGroupInfo and SetGroupInfo through the C interface.

#include <gtest/gtest.h>

#include "library/halvern.h"
#include "tests/library/halvern_fixture.h"
#include "tests/support/row_name.h"

namespace halvern::testing {
namespace {

constexpr int32_t kGlobal = 1;
constexpr int32_t kLocal = 0;

class GroupExportsTest : public HalvernTest {};

struct SelectorCase {
    std::string name;
    int32_t selector;
    bool global;
};

class GroupSelectorTest : public HalvernTest, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(GroupSelectorTest, OnlyZeroSelectsALocalGroup) {
    const SelectorCase& row = GetParam();
    ASSERT_EQ(CreateGroup(row.selector, server.c_str(), "Staff", "All staff"), 0);
    ReceivedGroup asGlobal, asLocal;
    const int32_t globalStatus = GetGroupInfo(kGlobal, server.c_str(), "Staff", &asGlobal.record);
    const int32_t localStatus = GetGroupInfo(kLocal, server.c_str(), "Staff", &asLocal.record);
    if (row.global) {
        EXPECT_EQ(globalStatus, 0);
        EXPECT_NE(localStatus, 0);
        EXPECT_EQ(asGlobal.comment(), "All staff");
        EXPECT_EQ(DeleteGroup(row.selector, server.c_str(), "Staff"), 0);
    } else {
        EXPECT_NE(globalStatus, 0);
        EXPECT_EQ(localStatus, 0);
        EXPECT_EQ(asLocal.comment(), "All staff");
        EXPECT_EQ(DeleteGroup(kLocal, server.c_str(), "Staff"), 0);
    }
}

const SelectorCase kSelectorCases[] = {
    {"One", 1, true},
    {"MinusOne", -1, true},
    {"AnyOtherNonzero", 0x100, true},
    {"Zero", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, GroupSelectorTest, ::testing::ValuesIn(kSelectorCases),
                         orvenda::testing::RowName());

TEST_F(GroupExportsTest, ANullCommentIsSentAsAnEmptyOne) {
    for (const int32_t selector : {kGlobal, kLocal}) {
        SCOPED_TRACE(selector == kGlobal ? "global" : "local");
        const std::string name = selector == kGlobal ? "NoComment" : "NoCommentLocal";
        ASSERT_EQ(CreateGroup(selector, server.c_str(), name.c_str(), nullptr), 0);
        ReceivedGroup group;
        ASSERT_EQ(GetGroupInfo(selector, server.c_str(), name.c_str(), &group.record), 0);
        EXPECT_EQ(group.name(), name);
        EXPECT_EQ(group.comment(), "");
    }
}

TEST_F(GroupExportsTest, SetGroupInfoNamesTheGroupByItsArgumentNotTheRecord) {
    for (const int32_t selector : {kGlobal, kLocal}) {
        SCOPED_TRACE(selector == kGlobal ? "global" : "local");
        const std::string name = selector == kGlobal ? "Sales" : "SalesLocal";
        ASSERT_EQ(CreateGroup(selector, server.c_str(), name.c_str(), "old"), 0);
        std::string otherName = "Other", comment = "new";
        const GroupRecord update{otherName.data(), comment.data()};
        ASSERT_EQ(SetGroupInfo(selector, server.c_str(), name.c_str(), &update), 0);

        ReceivedGroup group;
        ASSERT_EQ(GetGroupInfo(selector, server.c_str(), name.c_str(), &group.record), 0);
        EXPECT_EQ(group.name(), name);
        EXPECT_EQ(group.comment(), "new");
        ReceivedGroup other;
        EXPECT_NE(GetGroupInfo(selector, server.c_str(), "Other", &other.record), 0);
    }
}

TEST_F(GroupExportsTest, TextPastTheBoundIsCutTo255Characters) {
    const std::string comment = std::string(200, 'c') + std::string(100, 'd');
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), "Verbose", comment.c_str()), 0);
    ReceivedGroup group;
    ASSERT_EQ(GetGroupInfo(kGlobal, server.c_str(), "Verbose", &group.record), 0);
    EXPECT_EQ(group.comment(), comment.substr(0, 255));
}

TEST_F(GroupExportsTest, AMissingGroupLeavesTheRecordAsItWas) {
    ReceivedGroup group;
    EXPECT_EQ(GetGroupInfo(kGlobal, server.c_str(), "Nowhere", &group.record), 2220);
    EXPECT_EQ(group.name(), BlankText());
    EXPECT_EQ(group.comment(), BlankText());
    EXPECT_NE(GetGroupInfo(kLocal, server.c_str(), "Nowhere", &group.record), 0);
    EXPECT_EQ(group.name(), BlankText());
    EXPECT_EQ(group.comment(), BlankText());
}

TEST_F(GroupExportsTest, OnlyTheBuffersTheCallerGaveAreWritten) {
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), "Ops", "Operations"), 0);
    ReceivedGroup group;
    group.record.name = nullptr;
    ASSERT_EQ(GetGroupInfo(kGlobal, server.c_str(), "Ops", &group.record), 0);
    EXPECT_EQ(group.record.name, nullptr);
    EXPECT_EQ(group.comment(), "Operations");
}

TEST_F(GroupExportsTest, PlatformStatusesComeThroughUnchanged) {
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), "Staff", ""), 0);
    EXPECT_EQ(CreateGroup(kGlobal, server.c_str(), "Staff", ""), 2223);  // NERR_GroupExists
    EXPECT_EQ(DeleteGroup(kGlobal, server.c_str(), "Staff"), 0);
    EXPECT_EQ(DeleteGroup(kGlobal, server.c_str(), "Staff"), 2220);
    std::string name = "x", comment = "y";
    const GroupRecord update{name.data(), comment.data()};
    EXPECT_EQ(SetGroupInfo(kGlobal, server.c_str(), "Staff", &update), 2220);
}

TEST_F(GroupExportsTest, ANullCommentInARecordIsRefused) {
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), "Staff", "kept"), 0);
    std::string name = "Staff";
    const GroupRecord update{name.data(), nullptr};
    EXPECT_EQ(SetGroupInfo(kGlobal, server.c_str(), "Staff", &update), 87);
    ReceivedGroup group;
    ASSERT_EQ(GetGroupInfo(kGlobal, server.c_str(), "Staff", &group.record), 0);
    EXPECT_EQ(group.comment(), "kept");
}

}  // namespace
}  // namespace halvern::testing

// CreateGroup, DeleteGroup, GetGroupInfo and SetGroupInfo through the C interface.

#include <gtest/gtest.h>

#include "library/halvern.h"
#include "tests/library/halvern_fixture.h"
#include "tests/support/row_name.h"

namespace halvern::testing {
namespace {

// Takes groups through creation, reading, updating and deletion, and checks both the returned
// status and what a later GetGroupInfo reads back. Most updates and refusals are confirmed by that
// second read, since a status alone would not show that the stored group changed or stayed the
// same. GroupRecord carries text in, and ReceivedGroup supplies the buffers that text comes back
// in. The groups a test creates stay for its later steps, so the order of calls within a test
// matters.
constexpr int32_t kGlobal = 1;
constexpr int32_t kLocal = 0;

class GroupExportsTest : public HalvernTest {};

// The field global is the expected outcome: whether a group made with selector must be found as a
// global one.
struct SelectorCase {
    std::string name;
    int32_t selector;
    bool global;
};

// Takes the parameter through WithParamInterface because HalvernTest already brings the GoogleTest
// base class, which TestWithParam would add a second time.
class GroupSelectorTest : public HalvernTest, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(GroupSelectorTest, OnlyZeroSelectsALocalGroup) {
    const SelectorCase& row = GetParam();
    ASSERT_EQ(CreateGroup(row.selector, server.c_str(), "Staff", "All staff"), 0);
    ReceivedGroup asGlobal, asLocal;
    // The group is looked up as both kinds with the fixed selectors, so the row's own selector
    // affects only its creation and, for global rows, its deletion.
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

// 0x100 has a low byte of zero, so it would be taken for a local group if the selector were ever
// narrowed to eight bits.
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
        // Each kind gets its own name, because the group from the first turn still exists during
        // the second.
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
        // These are non-const strings because GroupRecord holds pointers to writable characters.
        // They must outlive the call that reads the record.
        std::string otherName = "Other", comment = "new";
        const GroupRecord update{otherName.data(), comment.data()};
        ASSERT_EQ(SetGroupInfo(selector, server.c_str(), name.c_str(), &update), 0);

        ReceivedGroup group;
        ASSERT_EQ(GetGroupInfo(selector, server.c_str(), name.c_str(), &group.record), 0);
        EXPECT_EQ(group.name(), name);
        EXPECT_EQ(group.comment(), "new");
        ReceivedGroup other;
        // The name in the record must neither rename the group nor create another one.
        EXPECT_NE(GetGroupInfo(selector, server.c_str(), "Other", &other.record), 0);
    }
}

TEST_F(GroupExportsTest, ANameOf255MultibyteCharactersIsCreatedWhole) {
    std::string name;
    for (int i = 0; i < 255; ++i) name += "\xC3\xA9";  // é
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), name.c_str(), "wide"), 0);
    ReceivedGroup whole, shorter;
    EXPECT_EQ(GetGroupInfo(kGlobal, server.c_str(), name.c_str(), &whole.record), 0);
    // Drops the last é, which is two bytes, leaving 254 characters. Not finding a group by that
    // name shows that the stored name was not cut by a character.
    const std::string prefix = name.substr(0, name.size() - 2);
    EXPECT_EQ(GetGroupInfo(kGlobal, server.c_str(), prefix.c_str(), &shorter.record), 2220);
}

// A text one character past the bound must never reach the group its first 255 characters
// name: each call is refused with 111 and that group keeps its comment.
TEST_F(GroupExportsTest, TextPastTheBoundIsRefusedAndTouchesNothing) {
    const std::string prefix(255, 'g');
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), prefix.c_str(), "original"), 0);
    for (const std::size_t length : {std::size_t{256}, std::size_t{1000}}) {
        SCOPED_TRACE(length);
        // For length 256 this is 255 times g and one x; for 1000 it is 255 times g and 745 times
        // x. Cutting either to 255 characters would give exactly the name of the existing group.
        const std::string name = prefix + std::string(length - prefix.size(), 'x');
        const std::string longComment(length, 'c');
        std::string comment = longComment;
        const GroupRecord update{comment.data(), comment.data()};
        ReceivedGroup received;

        EXPECT_EQ(CreateGroup(kGlobal, server.c_str(), name.c_str(), "new"), 111);
        EXPECT_EQ(SetGroupInfo(kGlobal, server.c_str(), name.c_str(), &update), 111);
        // Here the name argument fits and only the texts in the record are too long, so the bound
        // is seen to cover the record too.
        EXPECT_EQ(SetGroupInfo(kGlobal, server.c_str(), prefix.c_str(), &update), 111);
        EXPECT_EQ(GetGroupInfo(kGlobal, server.c_str(), name.c_str(), &received.record), 111);
        EXPECT_EQ(CreateGroup(kLocal, server.c_str(), "Other", longComment.c_str()), 111);
        EXPECT_EQ(DeleteGroup(kGlobal, server.c_str(), name.c_str()), 111);
        // Guest is a built-in account, so the refusal comes from the group name and not from an
        // unknown user.
        EXPECT_EQ(GroupAdjustUsers(1, server.c_str(), name.c_str(), "Guest"), 111);

        ReceivedGroup group;
        ASSERT_EQ(GetGroupInfo(kGlobal, server.c_str(), prefix.c_str(), &group.record), 0);
        EXPECT_EQ(group.comment(), "original");
        // The refused CreateGroup with the long comment must not have left a group behind.
        EXPECT_NE(GetGroupInfo(kLocal, server.c_str(), "Other", &group.record), 0);
    }
}

TEST_F(GroupExportsTest, AMissingGroupLeavesTheRecordAsItWas) {
    ReceivedGroup group;
    EXPECT_EQ(GetGroupInfo(kGlobal, server.c_str(), "Nowhere", &group.record), 2220);
    // BlankText() is what the buffers held before the call, so equality means that nothing was
    // written. The local lookup then reuses the same record, which must still be untouched.
    EXPECT_EQ(group.name(), BlankText());
    EXPECT_EQ(group.comment(), BlankText());
    EXPECT_NE(GetGroupInfo(kLocal, server.c_str(), "Nowhere", &group.record), 0);
    EXPECT_EQ(group.name(), BlankText());
    EXPECT_EQ(group.comment(), BlankText());
}

TEST_F(GroupExportsTest, OnlyTheBuffersTheCallerGaveAreWritten) {
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), "Ops", "Operations"), 0);
    ReceivedGroup group;
    // A null pointer in the record means that the caller does not want that text. The call still
    // succeeds and fills in the comment.
    group.record.name = nullptr;
    ASSERT_EQ(GetGroupInfo(kGlobal, server.c_str(), "Ops", &group.record), 0);
    EXPECT_EQ(group.record.name, nullptr);
    EXPECT_EQ(group.comment(), "Operations");
}

// Each step sets up the next: the second creation finds the group there, the second deletion finds
// it gone, and the update then fails for the same reason.
TEST_F(GroupExportsTest, PlatformStatusesComeThroughUnchanged) {
    ASSERT_EQ(CreateGroup(kGlobal, server.c_str(), "Staff", ""), 0);
    EXPECT_EQ(CreateGroup(kGlobal, server.c_str(), "Staff", ""), 2223);  // NERR_GroupExists
    EXPECT_EQ(DeleteGroup(kGlobal, server.c_str(), "Staff"), 0);
    EXPECT_EQ(DeleteGroup(kGlobal, server.c_str(), "Staff"), 2220);
    std::string name = "x", comment = "y";
    const GroupRecord update{name.data(), comment.data()};
    EXPECT_EQ(SetGroupInfo(kGlobal, server.c_str(), "Staff", &update), 2220);
}

// CreateGroup takes a null comment as an empty one, but a null comment in a record gives 87, the
// status for a null argument. The stored comment must survive rather than be cleared.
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

/*
 * Checks how ListAddName turns a list kind, a name and an optional suffix into one message to a
 * window. A RecordingWindow stands at the receiving end, so each test compares the texts and
 * message numbers that arrived.
 */
#include "library/list_output.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/library/recording_window.h"

namespace halvern {
namespace {

using halvern::testing::RecordingWindow;

TEST(ListAddNameTest, AnyNonzeroListKindMeansAListBox) {
    RecordingWindow window;
    ListAddName(1, window.handle(), "one");
    ListAddName(-1, window.handle(), "minus one");
    ListAddName(0, window.handle(), "zero");
    EXPECT_EQ(window.names(), (std::vector<std::string>{"one", "minus one", "zero"}));
    // Both 1 and -1 give message 384, and only the zero kind gives 323.
    EXPECT_EQ(window.messages(), (std::vector<uint32_t>{384, 384, 323}));
}

TEST(ListAddNameTest, ALongNameIsCutSoThatItsSuffixStaysWhole) {
    RecordingWindow window;
    ListAddName(1, window.handle(), std::string(300, 'a').c_str(), "\\u");
    ListAddName(1, window.handle(), std::string(300, 'b').c_str());
    ASSERT_EQ(window.names().size(), 2u);
    // The limit covers name and suffix together: 253 letters plus the 2 characters of the suffix
    // make 255.
    EXPECT_EQ(window.names()[0], std::string(253, 'a') + "\\u");
    EXPECT_EQ(window.names()[1], std::string(255, 'b'));
}

TEST(ListAddNameTest, AMissingNameIsSentEmptyAndNoWindowLosesIt) {
    RecordingWindow window;
    ListAddName(1, window.handle(), nullptr, "\\x");
    EXPECT_EQ(window.names(), (std::vector<std::string>{"\\x"}));
    ListAddName(1, nullptr, "lost");  // must neither crash nor complain
}

}  // namespace
}  // namespace halvern

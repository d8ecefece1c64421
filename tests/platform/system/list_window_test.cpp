/*
 * Sends list messages to a ListWindow whose procedure records them, and checks that the arguments
 * arrive unchanged and the procedure's answer comes back. The window's context carries the
 * recording vector to the procedure.
 */
#include "platform/system/list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::system {
namespace {

struct Received {
    ListWindow* window;
    uint32_t message;
    uintptr_t wParam;
    std::string text;
};

intptr_t Record(ListWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto& received = *static_cast<std::vector<Received>*>(window->context);
    // `lParam` must point to a string here, as std::string cannot be built from null.
    received.push_back({window, message, wParam, reinterpret_cast<const char*>(lParam)});
    // Answering with the count gives each message a different result, 1 and then 2, so a fixed
    // answer would be noticed.
    return static_cast<intptr_t>(received.size());
}

TEST(ListWindowTest, DeliversEachMessageToTheProcedureAndReturnsItsAnswer) {
    std::vector<Received> received;
    ListWindow window{&Record, &received};
    EXPECT_EQ(SendListMessage(&window, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("alice")), 1);
    EXPECT_EQ(SendListMessage(&window, CB_ADDSTRING, 7, reinterpret_cast<intptr_t>("bob")), 2);

    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].window, &window);
    // LB_ADDSTRING is 0x180 and CB_ADDSTRING 0x143, the values Windows uses.
    EXPECT_EQ(received[0].message, 384u);
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[0].text, "alice");
    EXPECT_EQ(received[1].message, 323u);
    EXPECT_EQ(received[1].wParam, 7u);
    EXPECT_EQ(received[1].text, "bob");
}

TEST(ListWindowTest, MessagesToNoWindowAreLost) {
    EXPECT_EQ(SendListMessage(nullptr, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("alice")), 0);
    ListWindow withoutProcedure{nullptr, nullptr};
    EXPECT_EQ(SendListMessage(&withoutProcedure, LB_ADDSTRING, 0, 0), 0);
}

}  // namespace
}  // namespace platform::system

/*
 * Stands in for a list control by recording each message and its text, and answers with the index
 * a real list would give the new item.
 */
#include "tests/library/recording_window.h"

namespace halvern::testing {

RecordingWindow::RecordingWindow() : window_{&RecordingWindow::Receive, this} {}

intptr_t RecordingWindow::Receive(ListWindow* window, uint32_t message, uintptr_t,
                                  intptr_t lParam) {
    auto& self = *static_cast<RecordingWindow*>(window->context);
    self.messages_.push_back(message);
    self.names_.emplace_back(reinterpret_cast<const char*>(lParam));
    return static_cast<intptr_t>(self.names_.size() - 1);  // the new item's index
}

}  // namespace halvern::testing

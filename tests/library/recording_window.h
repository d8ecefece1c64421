#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/list_window.h"

namespace halvern::testing {

// A list window that keeps every name it is sent, with the message that brought it.
class RecordingWindow {
  public:
    RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    // The handle to pass to the library.
    ListWindow* handle() { return &window_; }

    const std::vector<std::string>& names() const { return names_; }
    const std::vector<uint32_t>& messages() const { return messages_; }

  private:
    static intptr_t Receive(ListWindow* window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam);

    ListWindow window_;
    std::vector<std::string> names_;
    std::vector<uint32_t> messages_;
};

}  // namespace halvern::testing

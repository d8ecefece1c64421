/*
 * Passes the message straight to the window's own procedure, on the calling thread and without a
 * queue.
 */
#include "platform/system/list_window.h"

namespace platform::system {

intptr_t SendListMessage(ListWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (window == nullptr || window->procedure == nullptr) return 0;
    return window->procedure(window, message, wParam, lParam);
}

}  // namespace platform::system

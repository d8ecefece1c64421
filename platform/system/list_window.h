#pragma once

// The stand-in for the list boxes and combo boxes that Halvern's enumerations fill. A caller
// owns a ListWindow, sets its window procedure and context, and passes the window's address
// as the window handle; each name then reaches the procedure as an LB_ADDSTRING or
// CB_ADDSTRING message whose long parameter points to the NUL-terminated narrow name.
// The structure is plain C so that C callers can fill it too.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The messages the enumerations send, with the home platform's numbers.
enum ListWindowMessage {
    CB_ADDSTRING = 323,
    LB_ADDSTRING = 384,
};

struct ListWindow;

// Answers one message sent to `window`, like a window procedure.
typedef intptr_t (*ListWindowProcedure)(struct ListWindow* window, uint32_t message,
                                        uintptr_t wParam, intptr_t lParam);

struct ListWindow {
    ListWindowProcedure procedure;
    void* context;  // the caller's own, for its procedure
};

#ifdef __cplusplus
}

namespace platform::system {

// Delivers a message to the window's procedure at once and returns its answer, as
// SendMessageA does. A null window, or one without a procedure, loses the message: 0.
intptr_t SendListMessage(ListWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace platform::system
#endif

/*
 * Converts one platform name to narrow text and sends it to a list or combo box.
 */
#include "library/list_output.h"

#include <string>

#include "library/conversions.h"
#include "platform/system/list_window.h"

namespace halvern {

void ListAddName(int32_t listBox, ListWindow* window, const char* name, std::string_view suffix) {
    // The suffix's room is set aside first: a two-byte suffix leaves 255 - 2 = 253 bytes for the
    // name.
    std::string narrow = ToNarrow(TextOf(name), kMaxNarrowBytes - suffix.size());
    narrow += suffix;
    platform::system::SendListMessage(window, listBox != 0 ? LB_ADDSTRING : CB_ADDSTRING, 0,
                                      reinterpret_cast<intptr_t>(narrow.c_str()));
}

}  // namespace halvern

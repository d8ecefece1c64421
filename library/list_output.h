#pragma once

// How the enumerations hand names to the caller's list box or combo box.

#include <cstdint>
#include <string_view>

#include "library/halvern.h"
#include "library/paging.h"

namespace halvern {

// Sends one platform name, as narrow text, to the window: LB_ADDSTRING when `listBox` is
// nonzero, CB_ADDSTRING when it is 0. A `suffix` follows the name and is kept whole when the
// name has to be cut to fit the 255 bytes of a narrow buffer. The window's answer is ignored,
// and a null window loses the name.
void ListAddName(int32_t listBox, ListWindow* window, const char* name,
                 std::string_view suffix = {});

// A page visitor that adds the name each entry holds in its `name` member.
template <typename Entry>
PageVisitor AddNames(char* Entry::*name, int32_t listBox, ListWindow* window) {
    return [=](const uint8_t* entries, uint32_t count) {
        for (const Entry& entry : EntriesOf<Entry>(entries, count)) {
            ListAddName(listBox, window, entry.*name);
        }
    };
}

}  // namespace halvern

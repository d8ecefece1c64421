// GetLastProblem: the explanation of the calling thread's last failed call.

#include <cstring>
#include <new>
#include <string>

#include "library/conversions.h"
#include "library/halvern.h"
#include "platform/netapi/diagnostics.h"
#include "platform/netapi/netapi.h"

int32_t GetLastProblem(char* buffer, int32_t size) {
    // Not through ReturnStatus: that would forget what this call is asked for.
    if (buffer == nullptr || size < 1) {
        return static_cast<int32_t>(netapi::ERROR_INVALID_PARAMETER);
    }
    try {
        const std::string wide = netapi::ReportedProblems();
        const auto room = static_cast<std::size_t>(size) - 1;
        // An invalid byte becomes a three-byte replacement character at most.
        std::string narrow = halvern::ToNarrow(wide, 3 * wide.size());
        const bool whole = narrow.size() <= room;
        if (!whole) narrow = halvern::ToNarrow(wide, room);
        std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
        return static_cast<int32_t>(whole ? netapi::NERR_Success : netapi::ERROR_MORE_DATA);
    } catch (const std::bad_alloc&) {
        return static_cast<int32_t>(netapi::ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        return static_cast<int32_t>(netapi::ERROR_INTERNAL_ERROR);
    }
}

// The conformance tests that cannot hold on a Samba domain controller, and why. The README's
// list of differences from the embedded database says the same.

#include <string>
#include <string_view>

#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {

const char* SambaDifference(const std::string& test) {
    struct Difference {
        std::string_view test;
        const char* why;
    };
    static constexpr Difference kDifferences[] = {
        {"", ""},
    };
    for (const auto& difference : kDifferences) {
        if (difference.test == test) return difference.why;
    }
    return nullptr;
}

}  // namespace netapi::testing

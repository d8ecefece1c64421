#include "platform/netapi/samba/account_expiry.h"

#include <limits>

#include "platform/netapi/netapi.h"

namespace netapi::samba {
namespace {

constexpr int64_t kNtTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
// The largest NTTIME in seconds since 1970, cut to 32 bits as libnetapi does.
constexpr auto kTruncatedNever = static_cast<uint32_t>(
    std::numeric_limits<int64_t>::max() / kNtTicksPerSecond - kSecondsFrom1601To1970);

}  // namespace

uint32_t AccountExpiryOf(uint32_t libnetapiExpiry) {
    if (libnetapiExpiry == 0 || libnetapiExpiry == kTruncatedNever) return TIMEQ_FOREVER;
    return libnetapiExpiry;
}

}  // namespace netapi::samba

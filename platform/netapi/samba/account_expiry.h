#pragma once

// Account expiry as libnetapi reads it. A domain stores "never expires" as 0 or as the
// largest NTTIME; libnetapi turns the latter into seconds since 1970 and truncates them to
// 32 bits, which reads as a day in 1975. Callers expect TIMEQ_FOREVER for both.

#include <cstdint>

namespace netapi::samba {

// The expiry to hand out for libnetapi's `usri3_acct_expires`.
uint32_t AccountExpiryOf(uint32_t libnetapiExpiry);

}  // namespace netapi::samba

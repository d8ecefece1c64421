#pragma once

// The domain's password policy: NetUserModalsGet and NetUserModalsSet at level 0.

#include <cstdint>

#include "platform/netapi/embedded/sam.h"

namespace netapi::embedded {

NET_API_STATUS GetUserModals(Sam& sam, uint32_t level, uint8_t** bufptr);
NET_API_STATUS SetUserModals(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err);

}  // namespace netapi::embedded

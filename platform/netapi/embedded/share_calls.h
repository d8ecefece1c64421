#pragma once

// Shares of this computer: NetShareAdd, NetShareDel and NetShareGetInfo. They are recorded
// only; nothing is shared on the network.

#include <cstdint>

#include "platform/netapi/embedded/sam.h"

namespace netapi::embedded {

NET_API_STATUS AddShare(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS DeleteShare(Sam& sam, const char* netname);
NET_API_STATUS GetShareInfo(Sam& sam, const char* netname, uint32_t level, uint8_t** bufptr);

}  // namespace netapi::embedded

#pragma once

// Real Samba and Active Directory domains through Samba's libnetapi.

#include <memory>

#include "platform/netapi/provider.h"

namespace netapi::samba {

std::unique_ptr<Provider> MakeSambaProvider();

}  // namespace netapi::samba

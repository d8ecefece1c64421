#pragma once

// This computer's own account database, a SQLite file that behaves like a Windows SAM.

#include <memory>

#include "platform/netapi/provider.h"

namespace netapi::embedded {

std::unique_ptr<Provider> MakeEmbeddedProvider();

}  // namespace netapi::embedded

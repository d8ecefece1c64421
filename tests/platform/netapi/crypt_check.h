#pragma once

#include <crypt.h>

#include <memory>
#include <string>

namespace netapi::testing {

// libxcrypt's crypt_r: the hash of `password` under `setting` (a setting or a whole hash), or
// "" when it refuses them. crypt_r(password, hash) == hash is how the system checks a password.
inline std::string CryptR(const std::string& password, const std::string& setting) {
    const auto work = std::make_unique<crypt_data>();
    const char* hash = crypt_r(password.c_str(), setting.c_str(), work.get());
    return hash != nullptr && hash[0] == '$' ? hash : "";
}

}  // namespace netapi::testing

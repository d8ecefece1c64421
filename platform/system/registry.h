#pragma once

// A read-only view of the home platform's registry, shaped like its RegOpenKeyExA,
// RegQueryValueExA and RegCloseKey calls, so that code reading registry values keeps their
// behaviour and can be tested against a fake registry.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform::system {

// The root keys and the parts of the registry's vocabulary that its readers use, with the
// home platform's numbers.
enum class RegistryRoot : uint32_t { LocalMachine = 0x80000002 };

inline constexpr int32_t kErrorSuccess = 0;
inline constexpr int32_t kErrorFileNotFound = 2;
inline constexpr int32_t kErrorInvalidHandle = 6;

inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegDword = 4;

using RegistryKey = uintptr_t;

class Registry {
  public:
    virtual ~Registry() = default;

    // Opens `subKey` under `root` with the access rights `access`; 0 and the key, or the
    // status of the failure.
    virtual int32_t OpenKey(RegistryRoot root, const std::string& subKey, uint32_t access,
                            RegistryKey& key) = 0;

    // Reads the value `valueName` of an open key into `data`: 0 with its type and the number
    // of bytes it holds in `size`, or the status of the failure.
    virtual int32_t QueryValue(RegistryKey key, const std::string& valueName, uint32_t& type,
                               std::span<std::byte> data, uint32_t& size) = 0;

    virtual int32_t CloseKey(RegistryKey key) = 0;
};

// This computer's registry. Linux has none, so every key is missing.
Registry& SystemRegistry();

}  // namespace platform::system

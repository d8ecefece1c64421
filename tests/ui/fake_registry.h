#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/registry.h"

namespace orvenda::ui::testing {

// A registry holding the values a test gives it under HKEY_LOCAL_MACHINE, answering as the
// home platform's registry calls do, and recording how it was asked.
class FakeRegistry final : public platform::system::Registry {
  public:
    void Set(const std::string& key, const std::string& valueName, uint32_t type,
             std::vector<std::byte> data);
    // A REG_SZ value, stored with its terminating NUL as the home platform stores text.
    void SetText(const std::string& key, const std::string& valueName, const std::string& text);

    int32_t OpenKey(platform::system::RegistryRoot root, const std::string& subKey, uint32_t access,
                    platform::system::RegistryKey& key) override;
    int32_t QueryValue(platform::system::RegistryKey key, const std::string& valueName,
                       uint32_t& type, std::span<std::byte> data, uint32_t& size) override;
    int32_t CloseKey(platform::system::RegistryKey key) override;

    std::vector<uint32_t> openAccess;     // the access asked for at each open
    std::vector<std::size_t> querySizes;  // the buffer size of each query
    std::set<platform::system::RegistryKey> openKeys;

  private:
    struct Value {
        uint32_t type;
        std::vector<std::byte> data;
    };
    std::map<std::string, std::map<std::string, Value>> keys_;
    std::vector<std::string> handles_;  // the key of each handle, from handle 1
};

}  // namespace orvenda::ui::testing

/*
 * Keeps keys and their values in nested maps and hands out numbered handles to the keys. A caller
 * opens a key, queries values through the handle and closes it; queries and closes are checked
 * against the set of open handles, so a closed one is refused. The access and buffer size are
 * recorded before any check, so failed requests are recorded too.
 */
#include "tests/ui/fake_registry.h"

#include <algorithm>

namespace orvenda::ui::testing {
namespace {
constexpr int32_t kErrorMoreData = 234;
}

using platform::system::kErrorFileNotFound;
using platform::system::kErrorInvalidHandle;
using platform::system::kErrorSuccess;
using platform::system::RegistryKey;

void FakeRegistry::Set(const std::string& key, const std::string& valueName, uint32_t type,
                       std::vector<std::byte> data) {
    keys_[key][valueName] = {type, std::move(data)};
}

void FakeRegistry::SetText(const std::string& key, const std::string& valueName,
                           const std::string& text) {
    std::vector<std::byte> data;
    for (const char c : text) data.push_back(static_cast<std::byte>(c));
    data.push_back(std::byte{0});
    Set(key, valueName, platform::system::kRegSz, std::move(data));
}

int32_t FakeRegistry::OpenKey(platform::system::RegistryRoot root, const std::string& subKey,
                              uint32_t access, RegistryKey& key) {
    openAccess.push_back(access);
    if (root != platform::system::RegistryRoot::LocalMachine || !keys_.contains(subKey)) {
        return kErrorFileNotFound;
    }
    handles_.push_back(subKey);
    // Handles count up from 1 and are not reused: opening one key twice gives 1, then 2.
    key = handles_.size();
    openKeys.insert(key);
    return kErrorSuccess;
}

int32_t FakeRegistry::QueryValue(RegistryKey key, const std::string& valueName, uint32_t& type,
                                 std::span<std::byte> data, uint32_t& size) {
    querySizes.push_back(data.size());
    if (!openKeys.contains(key)) return kErrorInvalidHandle;
    const auto& values = keys_.at(handles_[key - 1]);
    const auto value = values.find(valueName);
    if (value == values.end()) return kErrorFileNotFound;
    type = value->second.type;
    // The size is set before the space check, so a caller with too small a buffer learns what it
    // needs: "AB" stored by SetText needs 3 bytes.
    size = static_cast<uint32_t>(value->second.data.size());
    if (value->second.data.size() > data.size()) return kErrorMoreData;
    std::copy(value->second.data.begin(), value->second.data.end(), data.begin());
    return kErrorSuccess;
}

int32_t FakeRegistry::CloseKey(RegistryKey key) {
    return openKeys.erase(key) == 1 ? kErrorSuccess : kErrorInvalidHandle;
}

}  // namespace orvenda::ui::testing

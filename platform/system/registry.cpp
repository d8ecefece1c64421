/*
 * Answers registry calls with fixed failure statuses, so that readers find every key and value
 * absent.
 */
#include "platform/system/registry.h"

namespace platform::system {
namespace {

class NoRegistry final : public Registry {
  public:
    // Leaves `key` untouched, so a caller must check the status before using it.
    int32_t OpenKey(RegistryRoot, const std::string&, uint32_t, RegistryKey&) override {
        return kErrorFileNotFound;
    }
    int32_t QueryValue(RegistryKey, const std::string&, uint32_t&, std::span<std::byte>,
                       uint32_t&) override {
        return kErrorFileNotFound;
    }
    // No key is ever open.
    int32_t CloseKey(RegistryKey) override { return kErrorInvalidHandle; }
};

}  // namespace

Registry& SystemRegistry() {
    static NoRegistry registry;
    return registry;
}

}  // namespace platform::system

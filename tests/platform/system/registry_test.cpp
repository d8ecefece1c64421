/*
 * Opening a key under LocalMachine through SystemRegistry must fail with kErrorFileNotFound, the
 * answer for a key that does not exist.
 */
#include "platform/system/registry.h"

#include <gtest/gtest.h>

namespace platform::system {
namespace {

TEST(RegistryTest, ThisComputerHasNoRegistryKeys) {
    RegistryKey key = 0;
    EXPECT_EQ(SystemRegistry().OpenKey(RegistryRoot::LocalMachine,
                                       "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", 0x2003F, key),
              kErrorFileNotFound);
}

}  // namespace
}  // namespace platform::system

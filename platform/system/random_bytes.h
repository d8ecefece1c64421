#pragma once

#include <cstddef>
#include <span>

namespace platform::system {

// Fills `bytes` from the kernel's random number generator, waiting for it to be seeded at boot.
// Throws std::runtime_error when the kernel gives none.
void FillWithRandomBytes(std::span<std::byte> bytes);

}  // namespace platform::system

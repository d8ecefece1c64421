#pragma once

#include <cstdint>
#include <functional>

namespace platform::system {

// Suspends the calling thread for `milliseconds`, as the home platform's Sleep does.
void Sleep(uint32_t milliseconds);

// Replaces the real pause with `sleeper`, so that tests and benchmarks can count pauses instead
// of waiting for them; an empty function restores the real pause. The product never calls it.
void SetSleeperForTesting(std::function<void(uint32_t)> sleeper);

}  // namespace platform::system

#pragma once
#include <cstdint>

namespace platform {

// Milliseconds on the monotonic clock; wraps like a 32-bit tick counter.
std::uint32_t GetTickCount();

void Sleep(std::uint32_t milliseconds);

}  // namespace platform

#pragma once
#include <cstdint>

namespace platform {

// Milliseconds on the monotonic clock; wraps like a 32-bit tick counter.
std::uint32_t GetTickCount();

void Sleep(std::uint32_t milliseconds);

// Asks the kernel to wake the calling thread as close to its timers as it can, instead of
// letting it batch wake-ups with others. For a thread whose waits are short pauses on a serial
// line, where every late wake-up adds to the length of a transfer. False where the system has
// no such setting.
bool UseFineTimerSlack();

}  // namespace platform

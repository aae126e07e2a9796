#include "platform/core/Tick.h"

#include <sys/prctl.h>

#include <chrono>
#include <thread>

namespace platform {

std::uint32_t GetTickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool UseFineTimerSlack() {
    // One nanosecond is the smallest slack an ordinary thread may ask for; 0 would mean the
    // process default again.
    return ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
}

}  // namespace platform

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/gui/DisplayLocks.h"
#include "platform/gui/KeyboardLeds.h"
#include "platform/gui/Messages.h"

namespace {

std::string& LedDirectory() {
    static std::string directory = "/sys/class/leds";
    return directory;
}

}  // namespace

namespace platform {

void SetLedDirectory(const std::string& directory) {
    LedDirectory() = directory.empty() ? "/sys/class/leds" : directory;
}

bool IsKeyboardLedOn(const std::string& led) {
    std::error_code ec;
    const std::string suffix = "::" + led;
    for (const auto& entry : std::filesystem::directory_iterator(LedDirectory(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::ifstream in(entry.path() / "brightness");
        int brightness = 0;
        if (in >> brightness && brightness > 0) return true;
    }
    return false;
}

}  // namespace platform

short GetKeyState(int virtualKey) {
    constexpr short kDown = short(0x8000);
    // Each query is a round trip to the display server (slow over ssh -X): only the one asked.
    const auto held = [](Qt::KeyboardModifier modifier) -> short {
        return (QGuiApplication::queryKeyboardModifiers() & modifier) ? kDown : 0;
    };
    switch (virtualKey) {
        case VK_SHIFT: return held(Qt::ShiftModifier);
        case VK_CONTROL: return held(Qt::ControlModifier);
        case VK_MENU: return held(Qt::AltModifier);
        // The low bit: the lock is on. The session's own keyboard first; the kernel's LEDs
        // where the display server tells nothing (Wayland, the offscreen platform).
        case VK_NUMLOCK: {
            const std::optional<bool> server = platform::DisplayIndicatorState("Num Lock");
            const bool on = server ? *server : platform::IsKeyboardLedOn("numlock");
            return on ? 1 : 0;
        }
        default: return 0;
    }
}

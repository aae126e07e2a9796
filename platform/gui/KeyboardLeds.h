#pragma once
// The kernel's keyboard LEDs (/sys/class/leds/<device>::numlock/brightness): where the display
// server tells nothing about the lock states (DisplayLocks.h), these follow a local keyboard
// without a display connection.
#include <string>

namespace platform {

// Points the LED lookup at another folder (tests); an empty path restores /sys/class/leds.
void SetLedDirectory(const std::string& directory);

// Whether any keyboard's LED of that name ("numlock", "capslock") is lit.
bool IsKeyboardLedOn(const std::string& led);

}  // namespace platform

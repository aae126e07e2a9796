#pragma once
// Where the keyboard's lock states are read: the kernel's keyboard LEDs
// (/sys/class/leds/<device>::numlock/brightness), which follow the lock keys under X11, Wayland
// and the console alike and need no display connection.
#include <string>

namespace platform {

// Points the LED lookup at another folder (tests); an empty path restores /sys/class/leds.
void SetLedDirectory(const std::string& directory);

// Whether any keyboard's LED of that name ("numlock", "capslock") is lit.
bool IsKeyboardLedOn(const std::string& led);

}  // namespace platform

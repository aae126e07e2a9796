#pragma once
// Port numbers as the program shows them (COM1 ... COM255) and the Linux devices behind them.
// Section `ports` of the settings file names devices for some numbers (key COM<n>, value a
// device path such as /dev/serial/by-id/... or a simulator's link); the numbers it leaves free go,
// from 1 upward, to the serial devices found in the tty class directory without opening them:
// USB adapters (ttyUSB* then ttyACM*, each in numeric order), then built-in UARTs (ttyS* whose
// `type` is not 0).
#include <string>
#include <vector>

namespace platform {

constexpr int kMaxPortNumber = 255;

// The tty class directory to scan: normally /sys/class/tty, or what the environment variable
// RADVEX_TTY_CLASS_DIR names (tests of whole programs). Tests point it at a fixture with this
// call; an empty path goes back to the default.
void SetTtyClassDirectory(const std::string& directory);

// Device paths of the serial devices found, in the order free numbers are given to them.
std::vector<std::string> FindSerialDevices();

// The device that port number `port` stands for, or empty when no device has that number
// (also for numbers outside 1 to 255).
std::string PortDevicePath(int port, const std::string& settingsPath);

}  // namespace platform

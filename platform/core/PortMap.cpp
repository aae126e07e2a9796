/*
 * Maps port numbers to serial device paths. FindSerialDevices lists the ttyUSB, ttyACM and ttyS
 * entries of the tty class folder in a fixed order; that folder can be replaced by
 * SetTtyClassDirectory or the RADVEX_TTY_CLASS_DIR variable. PortDevicePath first takes a number's
 * path from the settings file's "ports" section, as COM<n>. Otherwise it hands the listed devices,
 * in order, to the numbers left unconfigured there, counting upward from 1.
 */
#include "platform/core/PortMap.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/core/Profile.h"

namespace platform {
namespace {

// Function-local statics are built on first use, so the setter and the readers share them whatever
// the order of static initialisation. The mutex guards only the override string.
std::mutex& DirectoryMutex() {
    static std::mutex m;
    return m;
}

std::string& DirectoryOverride() {
    static std::string directory;
    return directory;
}

// The order is the override set by SetTtyClassDirectory, then a non-empty environment variable,
// then /sys/class/tty. An empty override counts as unset.
std::string TtyClassDirectory() {
    {
        std::lock_guard<std::mutex> lock(DirectoryMutex());
        if (!DirectoryOverride().empty()) return DirectoryOverride();
    }
    const char* fromEnvironment = std::getenv("RADVEX_TTY_CLASS_DIR");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? std::string(fromEnvironment)
                                                                  : std::string("/sys/class/tty");
}

// The number behind a prefix ("ttyUSB12" -> 12); -1 when the rest is not all digits.
long SuffixNumber(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    long value = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        // Once value passes 100000 a further digit returns -1, which keeps the result far inside
        // long. "ttyUSB" alone is refused by the size check above, and "ttyUSB1a" by the digit
        // check.
        if (name[i] < '0' || name[i] > '9' || value > 100000) return -1;
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

bool IsRealUart(const std::filesystem::path& entry) {
    std::ifstream in(entry / "type");
    long type = 0;
    // A missing or unreadable type file, or a type of 0, gives false.
    return static_cast<bool>(in >> type) && type != 0;
}

}  // namespace

void SetTtyClassDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(DirectoryMutex());
    DirectoryOverride() = directory;
}

std::vector<std::string> FindSerialDevices() {
    struct Found {
        int group;
        long number;
        std::string name;
    };
    static const char* const kPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
    std::vector<Found> found;
    std::error_code ec;
    const std::filesystem::path root = TtyClassDirectory();
    // The error_code form yields no entries for a missing or unreadable folder instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        for (int group = 0; group < 3; ++group) {
            const long number = SuffixNumber(name, kPrefixes[group]);
            if (number < 0) continue;
            // A ttyS name that fails the check is dropped; no other prefix can match it.
            if (group == 2 && !IsRealUart(entry.path())) break;
            found.push_back({group, number, name});
            break;
        }
    }
    // Ordered by prefix group, then numerically: ttyUSB2 comes before ttyUSB10, and every ttyUSB
    // before any ttyACM, and those before any ttyS.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.group != b.group ? a.group < b.group : a.number < b.number;
    });
    std::vector<std::string> devices;
    devices.reserve(found.size());
    for (const auto& f : found) devices.push_back("/dev/" + f.name);
    return devices;
}

std::string PortDevicePath(int port, const std::string& settingsPath) {
    // Numbers outside 1 to kMaxPortNumber get an empty path.
    if (port < 1 || port > kMaxPortNumber) return {};
    auto configured = [&](int n) {
        return GetPrivateProfileString("ports", "COM" + std::to_string(n), "", 1024,
                                       settingsPath);
    };
    if (std::string path = configured(port); !path.empty()) return path;
    const std::vector<std::string> devices = FindSerialDevices();
    // This number's place among the free numbers below it picks its device; once the free
    // numbers below outnumber the devices, it has none.
    std::size_t freeBelow = 0;
    // Example: COM1 configured, COM2 and COM3 not, devices ttyUSB0 and ttyACM0. Port 2 finds no
    // free number below it and gets ttyUSB0. Port 3 counts 2 as free and gets ttyACM0. Port 4
    // counts two free numbers, one more than the last device index, and gets an empty path. The
    // loop stops as soon as freeBelow reaches the device count.
    for (int n = 1; n < port && freeBelow < devices.size(); ++n) {
        if (configured(n).empty()) ++freeBelow;
    }
    return freeBelow < devices.size() ? devices[freeBelow] : std::string();
}

}  // namespace platform

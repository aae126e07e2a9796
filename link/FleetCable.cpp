/*
 * Turns device paths and folder entries into cables keyed by their fully resolved path and named
 * after the folder entry that leads to them. FindCables merges two sources: the link folder's
 * entries that lead to character devices, then the platform scan's ttyUSB and ttyACM devices.
 * Because link entries come first and a key is taken only once, a device reached through a link
 * keeps the link's readable name.
 */
#include "link/FleetCable.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/core/PortMap.h"

namespace {

namespace fs = std::filesystem;

std::string Resolved(const std::string& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    // When canonical fails, for example because nothing exists at the path yet, the key is the
    // path as given.
    return ec ? path : real.string();
}

bool LeadsToCharDevice(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a character device passes and a dangling link fails.
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool IsUsbSerial(const std::string& device) {
    const std::string name = fs::path(device).filename().string();
    // rfind at position 0 is a prefix test: "ttyUSB3" and "ttyACM0" pass, "ttyS0" does not.
    return name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
}

// The entries of the link folder, sorted by name.
std::vector<std::string> LinkEntries(const std::string& linkFolder) {
    std::vector<std::string> entries;
    std::error_code ec;
    // A missing or unreadable folder leaves the list empty; an error partway through stops the
    // walk.
    for (fs::directory_iterator it(linkFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.') entries.push_back(it->path().string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

FleetCable CableForPath(const std::string& path, const std::string& linkFolder) {
    FleetCable cable;
    cable.device = path;
    cable.name = path;
    cable.key = Resolved(path);
    std::error_code ec;
    const fs::path given(path);
    // A path already inside the link folder is named by its own file name, with no scan of the
    // folder.
    if (!linkFolder.empty() && fs::equivalent(given.parent_path(), linkFolder, ec) && !ec) {
        cable.name = given.filename().string();
        return cable;
    }
    for (const std::string& entry : LinkEntries(linkFolder)) {
        // Entries are sorted, so the first one by name that resolves to the same device gives the
        // name.
        if (Resolved(entry) == cable.key) {
            cable.name = fs::path(entry).filename().string();
            break;
        }
    }
    return cable;
}

std::vector<FleetCable> FindCables(const std::string& linkFolder) {
    std::vector<FleetCable> cables;
    std::set<std::string> keys;
    for (const std::string& entry : LinkEntries(linkFolder)) {
        if (!LeadsToCharDevice(entry)) continue;
        FleetCable cable{entry, fs::path(entry).filename().string(), Resolved(entry)};
        // insert reports false for a key already taken, which drops the second way to the same
        // device.
        if (keys.insert(cable.key).second) cables.push_back(cable);
    }
    for (const std::string& device : platform::FindSerialDevices()) {
        if (!IsUsbSerial(device)) continue;
        FleetCable cable{device, device, Resolved(device)};
        if (keys.insert(cable.key).second) cables.push_back(cable);
    }
    return cables;
}

#include "link/FleetPlug.h"

#include <sys/stat.h>

#include <set>

bool CFleetPlug::Start(const std::string& linkFolder, bool watchDev, std::string& error) {
    linkFolder_ = linkFolder.empty() ? std::string(kSerialByIdFolder) : linkFolder;
    if (!watch_.Add(linkFolder_, platform::DeviceWatch::Filter::Any, error)) return false;
    return !watchDev || watch_.Add("/dev", platform::DeviceWatch::Filter::SerialNodes, error);
}

std::vector<FleetCable> CFleetPlug::TakeSettled(Clock::time_point now) {
    for (const auto& event : watch_.ReadEvents()) {
        if (event.kind == platform::DeviceWatch::Event::Added)
            pending_[event.path] = now + std::chrono::milliseconds(settleMs_);
        else
            pending_.erase(event.path);
    }
    std::vector<FleetCable> cables;
    std::set<std::string> keys;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        struct stat st {};
        // Only what leads to a device is a cable (a stray file in the folder is not).
        if (::stat(it->first.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
            FleetCable cable = CableForPath(it->first, linkFolder_);
            if (keys.insert(cable.key).second) cables.push_back(cable);
        }
        it = pending_.erase(it);
    }
    // The node and the link of one adapter come a moment apart: the one still settling is the
    // cable just handed out.
    for (auto it = pending_.begin(); it != pending_.end();)
        it = keys.count(CableForPath(it->first, linkFolder_).key) != 0 ? pending_.erase(it)
                                                                       : std::next(it);
    return cables;
}

int CFleetPlug::MsUntilSettled(Clock::time_point now) const {
    if (pending_.empty()) return -1;
    Clock::time_point first = pending_.begin()->second;
    for (const auto& [path, when] : pending_) first = std::min(first, when);
    if (first <= now) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(first - now).count());
}

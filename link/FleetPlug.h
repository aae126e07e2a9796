#pragma once
// Hot-plug of cables for a fleet run: an inotify watch (DeviceWatch) on the link folder
// (/dev/serial/by-id, or a folder given with --watch) and on /dev/ for ttyUSB*/ttyACM* nodes.
// A new entry becomes a cable after a settling second (the kernel makes the node, udev the link
// and the permissions a moment later); an entry that goes away before then is forgotten. The
// node and the link of one adapter give one cable.
//
// Not thread-safe: one thread owns it (the window's timer or the command line's poll loop).
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "link/FleetCable.h"
#include "platform/core/DeviceWatch.h"

class CFleetPlug {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSettleMs = 1000;

    // Starts watching `linkFolder` (kSerialByIdFolder by default) and, when `watchDev`, /dev/.
    // False (with `error`) when inotify cannot be used.
    bool Start(const std::string& linkFolder, bool watchDev, std::string& error);

    // Readable when the watch has events: for poll() or a socket notifier. -1 before Start.
    int Fd() const { return watch_.Fd(); }

    // Reads the watch's events (never blocks) and returns the cables whose settling time has
    // passed, each once, named as FindCables names them. Call it when Fd() is readable and
    // when MsUntilSettled() has passed, or simply on a timer.
    std::vector<FleetCable> TakeSettled(Clock::time_point now = Clock::now());

    // Milliseconds until the next pending entry settles (0: now), or -1 when none is pending:
    // the time-out of the caller's next poll().
    int MsUntilSettled(Clock::time_point now = Clock::now()) const;

    void SetSettleMs(int ms) { settleMs_ = ms; }

private:
    platform::DeviceWatch watch_;
    std::string linkFolder_;
    std::map<std::string, Clock::time_point> pending_;  // path -> when it settles
    int settleMs_ = kSettleMs;
};

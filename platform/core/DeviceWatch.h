#pragma once
// Watches folders for device entries that appear or go away, with inotify: the kernel wakes
// the caller, nothing polls. Used for hot-plug of serial cables: udev makes a link in
// /dev/serial/by-id and the kernel a node in /dev/ for every USB-serial adapter plugged in.
//
// A folder that does not exist yet (there is no /dev/serial/by-id before the first adapter)
// is watched through its nearest existing parent and taken on as soon as it is created; its
// entries at that moment count as added.
//
// Not thread-safe: one thread owns the watch. Integrate Fd() into poll() (the command line)
// or call ReadEvents() on a timer (the window); ReadEvents never blocks.
#include <string>
#include <vector>

namespace platform {

class DeviceWatch {
public:
    struct Event {
        enum Kind { Added, Removed };
        Kind kind;
        std::string path;  // folder + "/" + entry name, as watched (not resolved)
    };
    // Which entries of a folder count; the others are never reported.
    enum class Filter {
        Any,         // every entry (a folder of device links)
        SerialNodes  // names ttyUSB<n> and ttyACM<n> only (the /dev folder)
    };

    DeviceWatch() = default;
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Adds a folder to watch. False (with `error`, one line for the user) when inotify cannot
    // be set up at all; a missing folder is not an error (see above).
    bool Add(const std::string& folder, Filter filter, std::string& error);

    // The descriptor that becomes readable when events wait; -1 before the first Add.
    int Fd() const { return fd_; }

    // The events that have arrived, in order; empty when none. Never blocks.
    std::vector<Event> ReadEvents();

private:
    struct Watched {
        std::string folder;  // what the caller asked for
        Filter filter;
        std::string watching;  // the folder watched now: `folder` or an existing parent
        int wd = -1;
    };
    bool Arm(Watched& w, std::vector<Event>* added);

    int fd_ = -1;
    std::vector<Watched> watched_;
};

}  // namespace platform

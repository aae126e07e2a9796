/*
 * Reports device nodes that appear in or vanish from watched folders, through one nonblocking
 * inotify descriptor opened on the first Add. Each Watched entry records the folder asked for, its
 * filter, the folder actually watched and its watch number. When the folder does not exist yet,
 * Arm watches its nearest existing ancestor instead. ReadEvents drains the queue, turns events of
 * a watched folder into Added or Removed paths, and notes when a watch may need moving. It then
 * re-arms every entry, so a folder that appears is watched itself with its present entries
 * reported, and one that vanishes is waited for through its parent.
 */
#include "platform/core/DeviceWatch.h"

#include <errno.h>
#include <limits.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace platform {
namespace {

// Entry changes inside the folder, plus the folder's own deletion or move, after which its watch
// no longer sees anything.
constexpr std::uint32_t kEntryEvents =
    IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;

// "ttyUSB0" and "ttyACM12" count; "ttyUSB" alone or "ttyUSB0a" do not, since at least one
// character must follow the prefix and every one of them must be a digit.
bool IsSerialNode(const std::string& name) {
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        const std::size_t n = std::strlen(prefix);
        if (name.size() > n && name.compare(0, n, prefix) == 0 &&
            name.find_first_not_of("0123456789", n) == std::string::npos)
            return true;
    }
    return false;
}

bool Counts(DeviceWatch::Filter filter, const std::string& name) {
    // Any counts every name not hidden by a leading dot; the other filter counts serial nodes
    // only.
    return filter == DeviceWatch::Filter::Any ? !name.empty() && name[0] != '.'
                                              : IsSerialNode(name);
}

std::string Parent(const std::string& folder) {
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    // The parent of "/dev" is "/", while a bare relative name such as "dev" has an empty parent,
    // which becomes "/" so the climb in Arm stops.
    return parent.empty() ? std::string("/") : parent;
}

}  // namespace

DeviceWatch::~DeviceWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool DeviceWatch::Arm(Watched& w, std::vector<Event>* added) {
    // The nearest folder on the way down to the one asked for that exists now.
    std::string target = w.folder;
    std::error_code ec;
    while (!std::filesystem::is_directory(target, ec) && target != "/") target = Parent(target);
    // Already watching that folder: no new watch, and its entries are not listed again.
    if (target == w.watching && w.wd >= 0) return true;
    const int wd = ::inotify_add_watch(fd_, target.c_str(), kEntryEvents | IN_ONLYDIR);
    // On failure the entry keeps its previous watch number and folder, and errno is left for Add's
    // message.
    if (wd < 0) return false;
    // One inotify descriptor gives a folder one watch number: another entry may share it.
    w.wd = wd;
    w.watching = target;
    // Add passes null, so present entries are reported only when a re-arm reaches the folder asked
    // for.
    if (target == w.folder && added != nullptr) {
        // What was there when the folder appeared came before the watch could see it.
        for (std::filesystem::directory_iterator it(target, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (Counts(w.filter, name)) added->push_back({Event::Added, w.folder + "/" + name});
        }
    }
    return true;
}

bool DeviceWatch::Add(const std::string& folder, Filter filter, std::string& error) {
    if (fd_ < 0) {
        // Nonblocking, so ReadEvents returns once the queue is empty; close-on-exec keeps it out
        // of spawned programs.
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) {
            error = std::string("cannot watch for new devices: ") + std::strerror(errno);
            return false;
        }
    }
    std::string clean = folder;
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    watched_.push_back({clean, filter, {}, -1});
    if (!Arm(watched_.back(), nullptr)) {
        error = "cannot watch " + clean + ": " + std::strerror(errno);
        watched_.pop_back();
        return false;
    }
    return true;
}

std::vector<DeviceWatch::Event> DeviceWatch::ReadEvents() {
    std::vector<Event> events;
    if (fd_ < 0) return events;
    // Room for 16 events with the longest possible name each.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool rearm = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Once the empty nonblocking queue reports EAGAIN the loop ends, as it does on any other
        // error or end of data.
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // e->len already includes the name's padding, so this steps to the next header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            const std::string name = e->len > 0 ? std::string(e->name) : std::string();
            // The folder is gone, its watch was dropped, or events were lost, so after reading
            // every entry is checked again.
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW))
                rearm = true;
            // Several entries can share a watch number, so every matching entry handles the event.
            for (Watched& w : watched_) {
                if (w.wd != e->wd) continue;
                if (w.watching != w.folder) {
                    // Waiting for a folder on the way down: anything new there may be it.
                    if (e->mask & (IN_CREATE | IN_MOVED_TO)) rearm = true;
                    continue;
                }
                // Also skips events without a name, such as those about the folder itself.
                if (!Counts(w.filter, name)) continue;
                if (e->mask & (IN_CREATE | IN_MOVED_TO))
                    events.push_back({Event::Added, w.folder + "/" + name});
                else if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                    events.push_back({Event::Removed, w.folder + "/" + name});
            }
        }
    }
    if (rearm) {
        for (Watched& w : watched_) {
            std::error_code ec;
            // A watched folder that went away is waited for again through its parent.
            if (w.watching == w.folder && !std::filesystem::is_directory(w.folder, ec)) {
                // Forgetting the watch makes Arm start over from the folder and climb to its
                // nearest existing ancestor.
                w.wd = -1;
                w.watching.clear();
            }
            // Entries whose folder has appeared since are armed on it, and its present contents
            // join the events.
            Arm(w, &events);
        }
    }
    return events;
}

}  // namespace platform

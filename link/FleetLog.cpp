#include "link/FleetLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "link/BackupStore.h"
#include "platform/core/NewFile.h"

namespace {

std::string Quoted(const std::string& field) {
    const bool needs = field.find_first_of(",\"\r\n") != std::string::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!needs) return field;
    std::string text = "\"";
    for (const char c : field) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + "\"";
}

std::string IsoTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // %z gives +0100; ISO 8601's extended form, as the rest of the stamp, wants +01:00.
    std::string stamp = text;
    if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
    return stamp;
}

std::string Differences(const FleetResult& r) {
    switch (r.reason) {
        case FleetReason::BandDiffers:
            return "radio " + r.radioBand + ", plan " + r.planBand;
        case FleetReason::CannotOpen:
        case FleetReason::BackupNotSaved:
            return r.detail;
        default:
            break;
    }
    std::string text;
    for (const auto& item : r.differences) text += (text.empty() ? "" : "; ") + item;
    return text;
}

}  // namespace

CFleetLog::~CFleetLog() { Close(); }

std::string CFleetLog::DefaultPath() { return RadvexDataFolder() + "/fleet-log.csv"; }

int CFleetLog::Open(const std::string& path) {
    Close();
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        if (const int error = platform::MakeFolders(path.substr(0, slash))) return error;
    // A new log is born with its header: no other process can append before it.
    const int made = platform::WriteNewFile(path, kHeader, sizeof kHeader - 1);
    if (made != 0 && made != EEXIST) return made;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) return errno;
    path_ = path;
    return 0;
}

void CFleetLog::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string CFleetLog::Format(const Line& line) {
    // Not printf's %f: the window's locale may write the decimal point as a comma.
    const long long tenths = std::llround(line.result.seconds * 10);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%lld.%lld", tenths / 10, tenths % 10);
    return IsoTime(line.when) + "," + Quoted(line.cable) + "," + Quoted(line.plan) + "," +
           Quoted(line.fingerprint) + "," + FleetReasonCode(line.result.reason) + "," + seconds +
           "," + Quoted(line.result.backup) + "," + Quoted(Differences(line.result)) + "\n";
}

int CFleetLog::Append(const Line& line) {
    if (fd_ < 0) return EBADF;
    const std::string text = Format(line);
    for (;;) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A part of a line must not stand as a record: nothing more is written after it.
        return static_cast<std::size_t>(n) == text.size() ? 0 : ENOSPC;
    }
}

#pragma once
// The record of a fleet run: one CSV line per radio attempt, appended to a log that several
// Radvex processes may share. The file is opened with O_APPEND and every line goes out in ONE
// write(), so lines of two processes never interleave. A new file gets its header line first:
// it is made complete under a temporary name and linked into place, so no process can append
// before the header.
//
// Columns: time (ISO 8601 local time with its zone, "2026-12-13T14:05:09+01:00"), cable, plan
// file, fingerprint (short form), result (FleetReasonCode), seconds (one decimal), backup file,
// differences ("; " between items; for band-differs "radio <code>, plan <code>"; for the
// failures with a detail, the detail). Fields are quoted as CSV needs (comma, quote, line
// break, leading or trailing blank).
//
// Thread-safe: the stations of one run append from their own threads.
#include <ctime>
#include <string>

#include "link/FleetResult.h"

class CFleetLog {
public:
    static constexpr char kHeader[] =
        "time,cable,plan,fingerprint,result,seconds,backup,differences\n";

    CFleetLog() = default;
    ~CFleetLog();
    CFleetLog(const CFleetLog&) = delete;
    CFleetLog& operator=(const CFleetLog&) = delete;

    // $XDG_DATA_HOME/radvex/fleet-log.csv (~/.local/share/... when unset or not absolute).
    static std::string DefaultPath();

    // Opens (creating the folder and the file with its header when missing). Returns 0, or the
    // errno of the failure.
    int Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    void Close();

    struct Line {
        std::time_t when = 0;
        std::string cable;
        std::string plan;
        std::string fingerprint;
        FleetResult result;
    };
    // The CSV line for an attempt, with its line break.
    static std::string Format(const Line& line);
    // Appends it in one write. Returns 0, or the errno of the failure (a short write counts
    // as ENOSPC).
    int Append(const Line& line);

private:
    int fd_ = -1;
    std::string path_;
};

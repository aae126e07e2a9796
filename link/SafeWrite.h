#pragma once
// A write to the radio with a safety net on both sides, as the window and the command line run
// it: first a backup read of the radio, kept as a data file in the backups folder; then the
// write; then a read-back that must give the written bytes again. Each stage is one whole
// session of the ordinary exchange (TransferProc) on the caller's TransferInfo, so the
// protocol and its timings are those of a single read or write. Without backup and check it
// is exactly one write session.
//
// The caller fills the record as for a write (port, settingsPath, noSearch, cancel 0), calls
// Prepare, then runs Run on a worker thread and polls Stage(), Outcome() and the record's
// status and progress. Setting the record's cancel ends the current session and no further one
// starts. Outcome() is stored last, with release order: once it is no longer SWO_RUNNING the
// buffers and every other field may be read.
#include <atomic>
#include <functional>
#include <string>

#include "link/TransferInfo.h"
#include "platform/core/WinTypes.h"

enum SafeWriteStage : int {
    SW_BACKUP = 1,
    SW_WRITE = 2,
    SW_CHECK = 3,
};

enum SafeWriteOutcome : int {
    SWO_RUNNING = 0,
    SWO_DONE = 1,              // written, and checked when the check was asked for
    SWO_FAILED = 2,            // the session of Stage() ended with SessionStatus()
    SWO_BACKUP_NOT_SAVED = 3,  // the radio was read but its backup file could not be written
    SWO_DIFFERS = 4,           // the read-back differs from what was written
    SWO_CANCELLED = 5,         // the caller cancelled during Stage()
    SWO_REFUSED = 6,           // Options::approve refused the radio after the backup read
};

class CSafeWrite {
public:
    struct Options {
        bool backup = true;
        bool verify = true;
        std::string backupFolder;  // where the backup goes; DefaultBackupFolder() when empty
        // Added to the backup's name (see SaveBackup); a fleet run names the cable there.
        std::string backupSuffix;
        // Called on the worker with the radio's image right after the backup read, before
        // anything is saved or written; false leaves the radio unwritten (SWO_REFUSED, stage
        // SW_BACKUP). The fleet's band guard.
        std::function<bool(const BYTE* backup)> approve;
    };

    // Takes the 4096-byte image to write. Call before the worker starts.
    void Prepare(const BYTE* image, const Options& options);
    // The worker's procedure.
    void Run(TransferInfo& info);

    int Stage() const { return m_stage.load(std::memory_order_acquire); }
    int Outcome() const { return m_outcome.load(std::memory_order_acquire); }
    bool BackupEnabled() const { return m_options.backup; }
    bool VerifyEnabled() const { return m_options.verify; }

    // After the outcome: the final status of the last session (its last status when cancelled).
    int SessionStatus() const { return m_sessionStatus; }
    // After the outcome: whether the radio may hold any block of the new data.
    bool RadioChanged() const { return m_radioChanged; }
    // After the outcome: the backup file written in this run (empty when none), or the errno of
    // the failure to write it.
    const std::string& BackupPath() const { return m_backupPath; }
    int BackupError() const { return m_backupError; }

    const BYTE* Written() const { return m_written; }
    const BYTE* Backup() const { return m_backup; }
    const BYTE* Checked() const { return m_checked; }

private:
    // One session of the exchange; returns its final status, or -1 when it was cancelled.
    int Session(TransferInfo& info, int stage, bool isRead, BYTE* buffer);
    void Finish(int outcome);

    Options m_options;
    std::atomic<int> m_stage{SW_WRITE};
    std::atomic<int> m_outcome{SWO_RUNNING};
    int m_sessionStatus = XS_RUNNING;
    bool m_radioChanged = false;
    std::string m_backupPath;
    int m_backupError = 0;
    BYTE m_written[kTransferImageSize] = {};
    BYTE m_backup[kTransferImageSize] = {};
    BYTE m_checked[kTransferImageSize] = {};
};

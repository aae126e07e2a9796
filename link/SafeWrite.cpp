/*
 * Runs the backup, the write and the check as up to three TransferProc sessions, in that order.
 * Each session fills its own copy of the prepared image. Prepare must run before Run. Stage tells
 * a poller which session the record's status belongs to, and the outcome is stored last.
 */
#include "link/SafeWrite.h"

#include <cstring>
#include <ctime>

#include "link/BackupStore.h"
#include "link/TransferProc.h"

void CSafeWrite::Prepare(const BYTE* image, const Options& options) {
    m_options = options;
    if (m_options.backupFolder.empty()) m_options.backupFolder = DefaultBackupFolder();
    std::memcpy(m_written, image, kTransferImageSize);
    // A read leaves the bytes beyond the radio area as they were, as Program > Read does.
    std::memcpy(m_backup, image, kTransferImageSize);
    std::memcpy(m_checked, image, kTransferImageSize);
    // A run without backup starts at SW_WRITE, so the first Stage a poller sees matches the first
    // session.
    m_stage.store(m_options.backup ? SW_BACKUP : SW_WRITE, std::memory_order_relaxed);
    m_outcome.store(SWO_RUNNING, std::memory_order_relaxed);
    m_sessionStatus = XS_RUNNING;
    m_radioChanged = false;
    m_backupPath.clear();
    m_backupError = 0;
}

int CSafeWrite::Session(TransferInfo& info, int stage, bool isRead, BYTE* buffer) {
    // The status of the session before is final; the poller must not take it for this one's.
    info.status.store(XS_RUNNING, std::memory_order_relaxed);
    info.progress.store(0, std::memory_order_relaxed);
    info.foundPort.store(-1, std::memory_order_relaxed);
    info.isRead.store(isRead ? 1 : 0, std::memory_order_relaxed);
    info.buffer = buffer;
    // The relaxed resets above come before this release store, so a poller that loads the new
    // stage with acquire also sees the reset status.
    m_stage.store(stage, std::memory_order_release);
    TransferProc(&info);
    const int status = info.status.load(std::memory_order_acquire);
    m_sessionStatus = status;
    // Any other status that ends a write session, whether failed or done, counts as possibly
    // having sent blocks to the radio.
    if (stage == SW_WRITE && status != XS_RUNNING && status != XS_PORT_ERROR &&
        status != XS_TYPE_ERROR)
        m_radioChanged = true;
    // A status that is not final after TransferProc returns means the session stopped on cancel.
    if (!IsFinalTransferStatus(status)) return -1;
    return status;
}

void CSafeWrite::Finish(int outcome) { m_outcome.store(outcome, std::memory_order_release); }

void CSafeWrite::Run(TransferInfo& info) {
    auto cancelled = [&info] { return info.cancel.load(std::memory_order_relaxed) != 0; };

    if (m_options.backup) {
        const int status = Session(info, SW_BACKUP, true, m_backup);
        if (status < 0) return Finish(SWO_CANCELLED);
        if (status != XS_READ_DONE) return Finish(SWO_FAILED);
        if (m_options.approve && !m_options.approve(m_backup)) return Finish(SWO_REFUSED);
        m_backupError = SaveBackup(m_options.backupFolder, m_backup, std::time(nullptr),
                                   m_backupPath, m_options.backupSuffix);
        if (m_backupError != 0) return Finish(SWO_BACKUP_NOT_SAVED);
        // The backup session ended normally, so a cancel that came during the approval or the save
        // is caught only here, before the write starts.
        if (cancelled()) return Finish(SWO_CANCELLED);
    }

    const int written = Session(info, SW_WRITE, false, m_written);
    if (written < 0) return Finish(SWO_CANCELLED);
    // After a failed block the blocks before it are in the radio.
    if (written != XS_WRITE_DONE) return Finish(SWO_FAILED);
    if (!m_options.verify) return Finish(SWO_DONE);
    if (cancelled()) {
        // The stage moves to SW_CHECK, so a cancel here reads as one after a complete write.
        m_stage.store(SW_CHECK, std::memory_order_release);
        return Finish(SWO_CANCELLED);
    }

    const int checked = Session(info, SW_CHECK, true, m_checked);
    if (checked < 0) return Finish(SWO_CANCELLED);
    if (checked != XS_READ_DONE) return Finish(SWO_FAILED);
    // Only the radio area is compared; the bytes beyond it keep the prepared image in both
    // buffers.
    Finish(std::memcmp(m_checked, m_written, kRadioAreaSize) == 0 ? SWO_DONE : SWO_DIFFERS);
}

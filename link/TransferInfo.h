#pragma once
// The record that the transfer worker and the window (or the command line) share while the
// radio is read or written. The caller fills it before starting the worker; afterwards it only
// reads status, progress and foundPort and writes cancel. The worker stores status with
// release order, so a caller that loads XS_READ_DONE with acquire order sees the whole buffer.
#include <atomic>
#include <string>

#include "platform/core/WinTypes.h"

class CComPort;

enum TransferStatus : int {
    XS_RUNNING = 0,       // set by the caller when a run starts
    XS_PORT_ERROR = 1,    // no radio answered, or it sent no identification
    XS_TYPE_ERROR = 2,    // the identification was incomplete
    XS_CONFIRM_TYPE = 3,  // the caller asks whether to go on with another radio type
    XS_READING = 4,
    XS_READ_FAILED = 5,
    XS_READ_DONE = 6,
    XS_WRITE_FAILED = 7,
    XS_WRITING = 8,
    XS_WRITE_DONE = 9,
    XS_SEARCHING = 11,  // the port search opened another port; progress holds its number
};

// Whether a status ends the run: the worker returns right after storing it.
constexpr bool IsFinalTransferStatus(int status) {
    return status == XS_PORT_ERROR || status == XS_TYPE_ERROR || status == XS_READ_FAILED ||
           status == XS_READ_DONE || status == XS_WRITE_FAILED || status == XS_WRITE_DONE;
}

// The radio area: the first 992 bytes of the 4096-byte image, moved in 124 blocks of 8 bytes.
constexpr int kRadioAreaSize = 0x3E0;
constexpr int kTransferBlockSize = 8;
constexpr int kTransferBlockCount = kRadioAreaSize / kTransferBlockSize;
constexpr int kTransferImageSize = 4096;

struct TransferInfo {
    CComPort* port = nullptr;
    std::string settingsPath;       // setting.ini: `com` and `searchcom` of section setup
    std::atomic<int> isRead{1};     // nonzero: radio -> buffer; 0: buffer -> radio
    std::atomic<int> status{XS_RUNNING};
    BYTE* buffer = nullptr;         // kTransferImageSize bytes; image offset = radio address
    std::atomic<int> progress{0};   // percent of blocks done; during the search the port tried
    std::atomic<int> cancel{0};     // nonzero: stop at the next check
    std::atomic<int> foundPort{-1}; // port the search opened last and not yet saved, else -1
    // Nonzero: never search other ports, whatever `searchcom` says (the caller named the port).
    std::atomic<int> noSearch{0};
    // Nonzero: stop like `cancel`, but never inside a write block: a write ends after the
    // block in flight has been answered (a read, or a write before its first block, at once).
    // Several radios written at once are stopped this way, so none is cut in mid-block.
    std::atomic<int> stopBetweenBlocks{0};
};

// The record the application's transfer dialog uses.
extern TransferInfo g_transferInfo;

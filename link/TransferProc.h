#pragma once
// The exchange with the radio, run on a worker thread: connect (searching other ports when the
// configured one is silent and the search is on), identify, then read or write the 124 blocks of
// the radio area. It reports only through the TransferInfo it is given and returns 0.
//
// A run ends at its final status, or soon after `cancel` becomes nonzero: the worker looks at it
// between every two waits (connect attempts, search candidates, block attempts, pauses), so a
// cancelled run ends within one wait of at most half a second. After a cancel, status keeps the
// last value stored. The worker leaves the port open; the caller closes it after the worker has
// ended.
#include <functional>

#include "link/TransferInfo.h"
#include "platform/core/WinTypes.h"

UINT TransferProc(void* transferInfo);

// The same run, with a last word before a write sends anything: `beforeFirstBlock` is called on
// the worker once the radio has identified itself, right before the first block frame goes out
// (between two of the exchange's own steps, so the bytes on the line and their timings stay
// those of a plain run). When it returns false the run ends there as a cancelled one does:
// nothing is written and `status` keeps its last value. A read never calls it.
UINT TransferProc(TransferInfo& info, const std::function<bool()>& beforeFirstBlock);

// Percent of the radio area done after `blocks` of the 124 blocks, rounded down: 0 after the
// first block, 50 after the 62nd, 100 after the last.
constexpr int TransferProgress(int blocks) { return 800 * blocks / 992; }

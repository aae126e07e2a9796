#pragma once
#include <cstdint>
#include <vector>

// Ways the simulated radio can misbehave, for tests and demonstrations. Block numbers count
// from 1 (block k covers addresses 8(k-1) to 8k-1); 0 switches a fault off.
struct SimFaults {
    bool silent = false;           // reads everything, answers nothing
    int ackConnectFrom = 0;        // ignore the first k-1 connect requests, acknowledge the k-th on
    int identificationSize = 8;    // bytes of the identification reply
    std::vector<std::uint8_t> identification;  // its content; empty: the radio's own
    int shortReadAtBlock = 0;      // read replies of this block carry 11 bytes instead of 12
    int shortReadCount = -1;       // how many of them are short (-1: all)
    int refuseWriteAtBlock = 0;    // write frames of this block are answered 0x15
    int refuseWriteCount = -1;     // how many of them are refused (-1: all)
    bool noByteAfterAck = false;   // no answer to the PC's acknowledgements
    int hangUpAfterBlock = 0;      // the line goes dead after this block's answer
    int hangUpAtBlock = 0;         // the line goes dead when this block's frame arrives, unanswered
    int extraLatencyMs = 0;        // added before every answer
    // Latency of one kind of answer alone, on top of extraLatencyMs.
    int connectAckLatencyMs = 0;       // every acknowledgement of a connect request
    int identificationLatencyMs = 0;   // every identification
    int blockLatencyAtBlock = 0;       // the answers to this block's frames (read reply, write
    int blockLatencyMs = 0;            // acknowledgement or refusal) leave this late ...
    int blockLatencyCount = -1;        // ... this many of them (-1: all)
    // The byte that answers the PC's acknowledgement of block k (0: of the identification)
    // leaves this many milliseconds late; later answers queue behind it. 0: on time.
    int lateAckByteMs = 0;
    int lateAckByteBlock = 0;
    int readReplyJunk = 0;         // bytes of junk sent after every read reply
    int readReplyGapMs = 0;        // the line pauses this long before a read reply's last byte
    // A write of this block is acknowledged but stored with one byte wrong (its bits inverted):
    // byte corruptWriteByte (0-7) of the block.
    int corruptWriteBlock = 0;
    int corruptWriteByte = 0;
    // The faults above (all but the corrupted write) act only from this session on, counting
    // the sessions from 1; a session starts with the first connect request after an
    // identification. 0 or 1: from the start. With 3, a backup read and a write go well and the
    // read-back meets the faults.
    int faultsFromSession = 0;
    // From then on, only every N-th session has them (that first one, then N, 2N, ...
    // sessions later): an intermittent fault. 0 or 1: every session.
    int faultsEverySession = 0;
};

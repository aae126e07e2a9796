#include "link/TransferProc.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "link/ComPort.h"
#include "platform/core/PortMap.h"
#include "platform/core/Profile.h"
#include "platform/core/Tick.h"

TransferInfo g_transferInfo;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBaudRate = 9600;
constexpr int kConnectAttempts = 10;
constexpr int kBlockAttempts = 3;
constexpr BYTE kAck = 0x06;
constexpr BYTE kIdentifyRequest = 0x02;
// The radio expects Q (0x51) as the second byte, not P.
constexpr BYTE kConnectRequest[8] = {0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};
constexpr int kIdentificationSize = 8;
constexpr int kReadReplySize = 12;
constexpr int kReadReplyHeader = 4;
// A radio that streams without end must not keep the drain going for ever; more than the
// input queue holds means something else is talking on the line.
constexpr int kMaxDrainBytes = 4096;
// The radio sends an answer in one go, so a byte that follows its last within about three byte
// times (1.04 ms each at 9600 baud) belongs to the same burst: what was taken as the answer
// started with a byte sent earlier. The grace counts from the arrival of the answer's last byte,
// so an answer that came early in the pause after a block frame needs no wait at all. When the
// wait is made after a read reply, it also serves as the pause before the acknowledgement,
// which is shorter.
constexpr int kFramingGraceMs = 4;
// When the radio's byte after the last acknowledgement has not come, it may still be on its way
// and stand in front of the next answer. The burst is then waited on longer, so that a pause in
// it (a USB adapter passes bytes on every 16 ms by default, a busy machine reads late) does not
// let a shifted answer through. Only the block after a missing byte pays for it.
constexpr int kOwedByteGraceMs = 20;
// After a shifted answer the rest of the burst may still be arriving; it is discarded until the
// line has been quiet for the longer grace, but for no longer than this.
constexpr int kMaxResyncMs = 100;

class TransferRun {
public:
    explicit TransferRun(TransferInfo& info) : info_(info), port_(*info.port) {}

    void Run() {
        if (!Prepare()) return;
        if (!Connect()) return;
        if (!Identify()) return;
        if (info_.isRead.load(std::memory_order_relaxed) != 0)
            ReadBlocks();
        else
            WriteBlocks();
    }

private:
    bool Cancelled() const {
        return info_.cancel.load(std::memory_order_relaxed) != 0 ||
               (!writingBlocks_ && StopRequested());
    }
    bool StopRequested() const {
        return info_.stopBetweenBlocks.load(std::memory_order_relaxed) != 0;
    }

    void Finish(int status) { info_.status.store(status, std::memory_order_release); }

    void Report(int status, int progress) {
        info_.progress.store(progress, std::memory_order_relaxed);
        info_.status.store(status, std::memory_order_release);
    }

    // Spends the pause in slices of a few milliseconds, `slice(now, sliceEnd)` each, looking at
    // `cancel` between them. False when the run was cancelled.
    template <class Slice>
    bool PauseIn(int milliseconds, Slice&& slice) {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        constexpr auto kSlice = std::chrono::milliseconds(25);
        for (;;) {
            if (Cancelled()) return false;
            const auto now = Clock::now();
            if (now >= end) return true;
            slice(now, std::min(end, now + kSlice));
        }
    }

    // Sleeps until the pause is over. False when the run was cancelled.
    bool Pause(int milliseconds) {
        return PauseIn(milliseconds, [](Clock::time_point, Clock::time_point sliceEnd) {
            std::this_thread::sleep_until(sliceEnd);
        });
    }

    bool Prepare() {
        const std::string search =
            platform::GetPrivateProfileString("setup", "searchcom", "1", 8, info_.settingsPath);
        searchOn_ = (search.empty() || search[0] != '0') &&
                    info_.noSearch.load(std::memory_order_relaxed) == 0;
        if (!port_.IsOpen()) {
            const int com =
                platform::GetPrivateProfileInt("setup", "com", 1, info_.settingsPath);
            port_.Open(com, kBaudRate);
        }
        return Pause(100);
    }

    void Drain() {
        int i = static_cast<int>(pending_.size() - pendingHead_);
        pending_.clear();
        pendingHead_ = 0;
        for (; i < kMaxDrainBytes && port_.ReadByte(0) >= 0; ++i) {
        }
        if (i > 0) byteOwed_ = false;
    }

    // The mandated pause after a block frame. The PC sends nothing during it, so whatever the
    // radio answers meanwhile is taken off the line and kept, with the time the last of it was
    // seen: the framing check afterwards then needs to wait only for what is left of its grace.
    // False when the run was cancelled.
    bool PauseCollecting(int milliseconds) {
        return PauseIn(milliseconds, [this](Clock::time_point now, Clock::time_point sliceEnd) {
            // Reads wait in whole milliseconds: rounding up would stretch every pause by up to
            // one, so the last fraction is slept and what came meanwhile is read after it.
            const auto wait = std::chrono::floor<std::chrono::milliseconds>(sliceEnd - now);
            const int byte = wait.count() > 0 ? port_.ReadByte(static_cast<int>(wait.count())) : -1;
            if (byte < 0) {
                // Also a line that has hung up answers at once: the pause is still kept, asleep.
                std::this_thread::sleep_until(sliceEnd);
                return;
            }
            lastArrival_ = Clock::now();
            // More than the drain would take is someone else talking; the answer is wrong
            // either way, and a runaway sender must not grow the buffer without end.
            if (pending_.size() - pendingHead_ < static_cast<std::size_t>(kMaxDrainBytes))
                pending_.push_back(static_cast<BYTE>(byte));
        });
    }

    // The next byte: first what the pause collected, then from the line within `timeout`.
    int NextByte(int timeout) {
        BYTE value = 0;
        return ReadAnswer(&value, 1, timeout) == 1 ? value : -1;
    }

    // `count` bytes, first from what the pause collected, the rest from the line within
    // `timeout`. Returns how many there were.
    int ReadAnswer(BYTE* destination, int count, int timeout) {
        int got = 0;
        while (got < count && pendingHead_ < pending_.size())
            destination[got++] = pending_[pendingHead_++];
        if (pendingHead_ == pending_.size()) {
            pending_.clear();
            pendingHead_ = 0;
        }
        if (got == count) return got;
        const int more = port_.Read(destination + got, count - got, timeout);
        if (more > 0) lastArrival_ = Clock::now();
        return got + more;
    }

    // Waits for the radio's byte after the PC's acknowledgement; its value does not matter.
    void AwaitByteAfterAck() { byteOwed_ = port_.ReadByte(50) < 0; }

    // True when a byte follows the answer just taken within the grace, counted from the arrival
    // of the answer's last byte: the answer was shifted. The rest of the burst is then
    // discarded. An answer that came well inside the pause has had its quiet time already.
    bool AnswerRunsOn() {
        const auto grace = std::chrono::milliseconds(byteOwed_ ? kOwedByteGraceMs
                                                               : kFramingGraceMs);
        bool runsOn = pendingHead_ < pending_.size();
        if (!runsOn) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(lastArrival_ + grace - Clock::now());
            quietWaited_ = left.count() > 0;
            runsOn = port_.ReadByte(quietWaited_ ? static_cast<int>(left.count()) : 0) >= 0;
        }
        if (runsOn) {
            DrainUntilQuiet();
            byteOwed_ = false;
        }
        return runsOn;
    }

    // Discards what is waiting and what keeps arriving until the line is quiet.
    void DrainUntilQuiet() {
        pending_.clear();
        pendingHead_ = 0;
        const auto end = Clock::now() + std::chrono::milliseconds(kMaxResyncMs);
        for (int i = 0;
             i < kMaxDrainBytes && Clock::now() < end && port_.ReadByte(kOwedByteGraceMs) >= 0;
             ++i) {
        }
    }

    // One attempt at a block: request, pause, twelve bytes, and nothing right after them. A byte
    // that came late from the radio (the one after an acknowledgement, say) would otherwise take
    // the place of the reply's first byte and shift this block and every later one.
    enum class ReadAttempt { Ok, Failed, Cancelled };
    ReadAttempt ReadReply(const BYTE (&request)[4], BYTE (&reply)[kReadReplySize]) {
        port_.Write(request, sizeof request, 1, false);
        if (!PauseCollecting(50)) return ReadAttempt::Cancelled;
        if (ReadAnswer(reply, kReadReplySize, 500) != kReadReplySize) return ReadAttempt::Failed;
        return AnswerRunsOn() ? ReadAttempt::Failed : ReadAttempt::Ok;
    }

    // Up to ten connect requests on the open port. True when the radio acknowledged one.
    bool ConnectAttempts() {
        for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
            if (Cancelled()) return false;
            Drain();
            port_.Write(kConnectRequest, sizeof kConnectRequest, 16, true);
            if (Cancelled()) return false;
            if (port_.ReadByte(50) == kAck) return true;
        }
        return false;
    }

    // The configured port first; then, with the search on, every number from 1 to 255 that
    // opens, the configured one included.
    bool Connect() {
        int candidate = 1;
        for (;;) {
            if (port_.IsOpen() && ConnectAttempts()) return true;
            if (Cancelled()) return false;
            if (!searchOn_) {
                Finish(XS_PORT_ERROR);
                return false;
            }
            port_.Close();
            if (candidate > platform::kMaxPortNumber) {
                Finish(XS_PORT_ERROR);
                return false;
            }
            if (port_.Open(candidate, kBaudRate)) {
                if (!Pause(100)) return false;
                info_.foundPort.store(candidate, std::memory_order_relaxed);
                Report(XS_SEARCHING, candidate);
            }
            ++candidate;
        }
    }

    bool Identify() {
        if (Cancelled()) return false;
        port_.SendByte(kIdentifyRequest, 1);
        BYTE identification[kIdentificationSize];
        const int got = port_.Read(identification, kIdentificationSize, 500);
        if (Cancelled()) return false;
        if (got == 0) {
            Finish(XS_PORT_ERROR);
            return false;
        }
        if (got < kIdentificationSize) {
            Finish(XS_TYPE_ERROR);
            return false;
        }
        port_.SendByte(kAck, 1);
        AwaitByteAfterAck();
        // The radio is known to answer here only now that it identified itself.
        if (const int found = info_.foundPort.load(std::memory_order_relaxed); found > 0) {
            platform::WritePrivateProfileString("setup", "com", std::to_string(found),
                                                info_.settingsPath);
            info_.foundPort.store(-1, std::memory_order_relaxed);
        }
        return !Cancelled();
    }

    void ReadBlocks() {
        for (int n = 1; n <= kTransferBlockCount; ++n) {
            const int address = kTransferBlockSize * (n - 1);
            const BYTE request[4] = {'R', static_cast<BYTE>(address >> 8),
                                     static_cast<BYTE>(address & 0xFF), kTransferBlockSize};
            BYTE reply[kReadReplySize];
            // The PC speaks first, so whatever is waiting now is left over from earlier.
            Drain();
            bool ok = false;
            for (int attempt = 0; attempt < kBlockAttempts && !ok; ++attempt) {
                if (Cancelled()) return;
                const ReadAttempt result = ReadReply(request, reply);
                if (result == ReadAttempt::Cancelled) return;
                ok = result == ReadAttempt::Ok;
            }
            if (!ok) {
                if (Cancelled()) return;
                Finish(XS_READ_FAILED);
                return;
            }
            std::memcpy(info_.buffer + address, reply + kReadReplyHeader, kTransferBlockSize);
            // A framing wait that had to be made is longer than the usual pause before the
            // acknowledgement; otherwise the pause is kept.
            port_.SendByte(kAck, quietWaited_ ? 0 : 1);
            AwaitByteAfterAck();
            Report(XS_READING, TransferProgress(n));
            if (Cancelled()) return;
        }
        Finish(XS_READ_DONE);
    }

    void WriteBlocks() {
        // From here a stop between blocks waits for the block in flight.
        writingBlocks_ = true;
        for (int n = 1; n <= kTransferBlockCount; ++n) {
            if (StopRequested()) return;
            const int address = kTransferBlockSize * (n - 1);
            BYTE frame[4 + kTransferBlockSize] = {'W', static_cast<BYTE>(address >> 8),
                                                  static_cast<BYTE>(address & 0xFF),
                                                  kTransferBlockSize};
            std::memcpy(frame + 4, info_.buffer + address, kTransferBlockSize);
            // A stale 0x06 left waiting would otherwise pass for this block's acknowledgement.
            Drain();
            bool ok = false;
            for (int attempt = 0; attempt < kBlockAttempts && !ok; ++attempt) {
                if (Cancelled()) return;
                port_.Write(frame, sizeof frame, 1, false);
                if (!PauseCollecting(50)) return;
                ok = NextByte(500) == kAck;
                // A byte right behind the 0x06 means the 0x06 was an earlier, late answer and
                // this one (perhaps a refusal) is still coming: send the block again.
                if (ok && AnswerRunsOn()) ok = false;
            }
            if (!ok) {
                if (Cancelled()) return;
                Finish(XS_WRITE_FAILED);
                return;
            }
            byteOwed_ = false;
            Report(XS_WRITING, TransferProgress(n));
            if (Cancelled()) return;
        }
        // The radio stores the last block after it acknowledged it.
        if (!Pause(1000)) return;
        Finish(XS_WRITE_DONE);
    }

    TransferInfo& info_;
    CComPort& port_;
    bool searchOn_ = true;
    bool writingBlocks_ = false;
    // The radio's byte after the last acknowledgement did not come within its wait.
    bool byteOwed_ = false;
    // What the radio sent during a pause and the block exchange has not taken yet.
    std::vector<BYTE> pending_;
    std::size_t pendingHead_ = 0;
    // When the latest byte of an answer was taken off the line.
    Clock::time_point lastArrival_;
    // The last framing check had to wait for the line to stay quiet.
    bool quietWaited_ = false;
};

}  // namespace

UINT TransferProc(void* transferInfo) {
    auto* info = static_cast<TransferInfo*>(transferInfo);
    if (info == nullptr) return 0;
    if (info->port == nullptr || info->buffer == nullptr) {
        info->status.store(XS_PORT_ERROR, std::memory_order_release);
        return 0;
    }
    // The run's length is its pauses: a wake-up that comes late after each block adds up over
    // the image. This thread does nothing but the transfer, so the setting stays with it.
    platform::UseFineTimerSlack();
    TransferRun(*info).Run();
    return 0;
}

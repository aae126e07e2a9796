#pragma once
// Runs TransferProc on a worker thread the way the front-ends do, polling the shared record
// every few milliseconds and keeping every change of status, progress or found port it sees.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "link/ComPort.h"
#include "link/TransferInfo.h"
#include "link/TransferProc.h"

class TransferRunner {
public:
    using Clock = std::chrono::steady_clock;

    struct Seen {
        int status;
        int progress;
        int foundPort;
        Clock::time_point when;
    };

    TransferRunner(CComPort& port, const std::string& settingsPath, bool isRead) {
        image.fill(0xA5);
        info.port = &port;
        info.settingsPath = settingsPath;
        info.isRead = isRead ? 1 : 0;
        info.status = XS_RUNNING;
        info.buffer = image.data();
        info.cancel = 0;
        info.foundPort = -1;
    }
    ~TransferRunner() {
        info.cancel = 1;
        if (worker_.joinable()) worker_.join();
    }

    // Starts the worker and polls until it ends. `onPoll` runs after every poll and may set
    // `cancel`. Fails the test if the worker is still running after `limitMs`.
    void Run(const std::function<void(TransferRunner&)>& onPoll = {}, int limitMs = 60000) {
        start = Clock::now();
        worker_ = std::thread([this] {
            TransferProc(&info);
            finished_.store(true, std::memory_order_release);
        });
        const auto limit = start + std::chrono::milliseconds(limitMs);
        for (;;) {
            const bool done = finished_.load(std::memory_order_acquire);
            Seen now {info.status.load(std::memory_order_acquire), info.progress.load(),
                      info.foundPort.load(), Clock::now()};
            if (seen.empty() || now.status != seen.back().status ||
                now.progress != seen.back().progress || now.foundPort != seen.back().foundPort)
                seen.push_back(now);
            if (done) break;
            if (onPoll) onPoll(*this);
            if (Clock::now() > limit) {
                ADD_FAILURE() << "the transfer did not end within " << limitMs << " ms";
                info.cancel = 1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        worker_.join();
        end = Clock::now();
    }

    void Cancel() {
        if (info.cancel.exchange(1) == 0) cancelledAt = Clock::now();
    }

    int FinalStatus() const { return info.status.load(std::memory_order_acquire); }
    long long ElapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    }
    long long MsAfterCancel() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - cancelledAt).count();
    }
    // The progress values reported with a given status, in order, without repeats.
    std::vector<int> ProgressWith(int status) const {
        std::vector<int> values;
        for (const auto& s : seen)
            if (s.status == status && (values.empty() || values.back() != s.progress))
                values.push_back(s.progress);
        return values;
    }

    TransferInfo info;
    std::array<BYTE, kTransferImageSize> image {};
    std::vector<Seen> seen;
    Clock::time_point start, end, cancelledAt;

private:
    std::thread worker_;
    std::atomic<bool> finished_{false};
};

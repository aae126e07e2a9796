#pragma once
// One cable of a fleet run and the radio on it: its own worker thread, its own CComPort
// opened with OpenDevice (no port search, nothing written to setting.ini), running the safe
// write as a single radio does (backup read, write, read-back check) plus the band guard: when
// the backup read shows a band code other than the plan's, the radio is not written (unless
// anyBand). Without a backup read there is no guard.
//
// Threads: Start, Stop, Wait and the destructor belong to the owner's thread (the window's or
// the command line's main thread). The getters may be called from any thread at any time;
// they read atomics. Result() may be read once State() has returned Done or Failed (the
// worker stores the state last, with release order) and stays valid until the next Start.
//
// Each attempt appends its line to the log given (from the worker, before the final state is
// stored), so once a row shows Done or Failed its record is written.
//
// Stop never cuts a block in the middle: a backup or a check read ends at once, a write ends
// after the block in flight (and is then reported as WrittenPartly, naming the backup). A cable
// pulled out during the write ends the attempt as WrittenPartly too.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "link/ComPort.h"
#include "link/FleetCable.h"
#include "link/FleetPlan.h"
#include "link/FleetResult.h"
#include "link/SafeWrite.h"
#include "link/TransferInfo.h"

class CFleetLog;

class CFleetStation {
public:
    struct Options {
        bool backup = true;
        bool verify = true;
        bool anyBand = false;      // write whatever band the radio has
        std::string backupFolder;  // DefaultBackupFolder() when empty
    };

    explicit CFleetStation(const FleetCable& cable);
    // Stops (between blocks) and waits for the worker.
    ~CFleetStation();
    CFleetStation(const CFleetStation&) = delete;
    CFleetStation& operator=(const CFleetStation&) = delete;

    const FleetCable& Cable() const { return cable_; }

    // Starts one radio attempt with a copy of `plan`. `log` (may be null) must outlive the
    // attempt. False when an attempt is still running.
    bool Start(const CFleetPlan& plan, const Options& options, CFleetLog* log);
    // Asks the running attempt to end at the next safe point (see above); returns at once.
    void Stop();
    // Waits until the running attempt has ended (no effect when none runs).
    void Wait();

    // True from Start until the worker has stored the final state.
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }
    FleetState State() const;
    // Percent of the blocks of the current stage (0 to 100).
    int Progress() const { return info_.progress.load(std::memory_order_relaxed); }
    // Seconds since the start of the running attempt, or the length of the last one.
    double Seconds() const;
    const FleetResult& Result() const { return result_; }

    // Attempts ended since construction, and how many of them were done / failed.
    int Attempts() const { return done_.load() + failed_.load(); }
    int DoneCount() const { return done_.load(); }
    int FailedCount() const { return failed_.load(); }

private:
    void Work(CFleetLog* log);
    void Finish(FleetResult result, CFleetLog* log);

    const FleetCable cable_;
    std::unique_ptr<CFleetPlan> plan_;
    Options options_;
    CComPort port_;
    TransferInfo info_;
    CSafeWrite write_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<int> state_{static_cast<int>(FleetState::Waiting)};
    std::atomic<long long> startedUs_{0};  // steady clock, microseconds
    std::atomic<long long> endedUs_{0};    // 0 while running
    std::atomic<int> done_{0};
    std::atomic<int> failed_{0};
    FleetResult result_;
    std::string radioBand_;  // the band the backup read showed (worker only)
};

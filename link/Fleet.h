#pragma once
// A fleet run: one row (CFleetStation) per cable, the plan, the switches and the record, shared
// by the window and radvex-cli fleet. The owner's thread calls everything here; the stations'
// workers run on their own threads and are polled through Station(i) (see CFleetStation).
//
// Rows are only added, never removed or reordered, so an index names a row for the life of
// the object and a reference from Station(i) stays valid.
#include <cstddef>
#include <memory>
#include <vector>

#include "link/FleetCable.h"
#include "link/FleetLog.h"
#include "link/FleetPlan.h"
#include "link/FleetStation.h"

class CFleet {
public:
    CFleet() = default;
    // Stops every station (between blocks) and waits for them.
    ~CFleet();
    CFleet(const CFleet&) = delete;
    CFleet& operator=(const CFleet&) = delete;

    // The plan for the next starts (copied; a running attempt keeps the plan it started with).
    void SetPlan(const CFleetPlan& plan) { plan_ = plan; }
    const CFleetPlan& Plan() const { return plan_; }
    // The switches for the next starts.
    void SetOptions(const CFleetStation::Options& options) { options_ = options; }
    const CFleetStation::Options& Options() const { return options_; }
    // The record every attempt appends to; null for none. Must outlive the running attempts.
    void SetLog(CFleetLog* log) { log_ = log; }

    // The row of a cable: an existing row when one has the same key, else a new row at the
    // end. Returns its index.
    std::size_t AddCable(const FleetCable& cable);
    std::size_t Size() const { return stations_.size(); }
    CFleetStation& Station(std::size_t index) { return *stations_[index]; }
    const CFleetStation& Station(std::size_t index) const { return *stations_[index]; }

    // Starts one row (false when it is running) or every row that is not running (returns
    // how many started).
    bool Start(std::size_t index);
    int StartAll();
    // Asks every running row to stop at its next safe point; returns at once.
    void StopAll();
    // Waits until no row is running.
    void WaitAll();
    bool AnyRunning() const;

    // Attempts ended since construction, over every row.
    struct Totals {
        int done = 0;
        int failed = 0;
    };
    Totals GetTotals() const;

private:
    CFleetPlan plan_;
    CFleetStation::Options options_;
    CFleetLog* log_ = nullptr;
    std::vector<std::unique_ptr<CFleetStation>> stations_;
};

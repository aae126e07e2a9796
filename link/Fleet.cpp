/*
 * Keeps one station per distinct cable key and hands each start the fleet's current plan, options
 * and log, so changing them later affects only the starts that follow. Rows are only appended, so
 * an index returned by AddCable stays valid. Stop, wait and the totals are plain loops over every
 * station.
 */
#include "link/Fleet.h"

CFleet::~CFleet() {
    // Stopping first lets each running attempt end at its next safe point, so the wait that
    // follows is short.
    StopAll();
    WaitAll();
}

std::size_t CFleet::AddCable(const FleetCable& cable) {
    // A linear search by key: a cable whose key is already present, such as one plugged in again,
    // gets its old index and no second row.
    for (std::size_t i = 0; i < stations_.size(); ++i)
        if (stations_[i]->Cable().key == cable.key) return i;
    stations_.push_back(std::make_unique<CFleetStation>(cable));
    return stations_.size() - 1;
}

bool CFleet::Start(std::size_t index) {
    // An index past the end returns false without touching any station.
    return index < stations_.size() && stations_[index]->Start(plan_, options_, log_);
}

int CFleet::StartAll() {
    int started = 0;
    // Only the starts that succeed are counted; a running row adds nothing.
    for (std::size_t i = 0; i < stations_.size(); ++i) started += Start(i) ? 1 : 0;
    return started;
}

void CFleet::StopAll() {
    for (auto& station : stations_)
        if (station->IsRunning()) station->Stop();
}

void CFleet::WaitAll() {
    for (auto& station : stations_) station->Wait();
}

bool CFleet::AnyRunning() const {
    for (const auto& station : stations_)
        if (station->IsRunning()) return true;
    return false;
}

CFleet::Totals CFleet::GetTotals() const {
    Totals totals;
    for (const auto& station : stations_) {
        totals.done += station->DoneCount();
        totals.failed += station->FailedCount();
    }
    return totals;
}

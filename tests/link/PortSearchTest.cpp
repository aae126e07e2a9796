// The port search inside the worker: the order ports are tried in, what the record shows while
// it runs, when the found port is remembered, and that a cancel stops it.
#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "link/ComPort.h"
#include "link/TransferProc.h"
#include "sim/RadioSim.h"
#include "support/LinkFixture.h"
#include "support/TransferRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

std::function<void(TransferRunner&)> CancelOnReading() {
    return [](TransferRunner& r) {
        if (r.info.status.load() == XS_READING) r.Cancel();
    };
}

class PortSearchTest : public ::testing::Test {
protected:
    // A radio on each port number given; `answering` is the one that answers, the others are
    // silent (a modem, another device).
    void Attach(std::initializer_list<int> ports, int answering) {
        for (int port : ports) {
            SimFaults faults;
            faults.silent = port != answering;
            auto sim = std::make_unique<RadioSim>(faults);
            std::string error;
            ASSERT_TRUE(sim->Open(&error)) << error;
            ASSERT_TRUE(sim->Start());
            settings_.MapPort(port, sim->DevicePath());
            sims_[port] = std::move(sim);
        }
    }

    // The times at which each port received its connect requests.
    std::vector<Clock::time_point> RequestTimes(int port) const {
        std::vector<Clock::time_point> times;
        for (const auto& e : sims_.at(port)->Events())
            if (e.kind == SimEvent::ConnectRequest) times.push_back(e.when);
        return times;
    }

    LinkSettings settings_{1, true};
    CComPort port_;
    std::map<int, std::unique_ptr<RadioSim>> sims_;
};

TEST_F(PortSearchTest, FindsTheRadioOnCom4AndRemembersItAfterTheIdentification) {
    Attach({1, 2, 3, 4}, 4);
    TransferRunner run(port_, settings_.SettingPath(), true);
    Clock::time_point comChangedAt {};
    run.Run([&](TransferRunner& r) {
        const int com = settings_.Com();
        if (com == 4 && comChangedAt == Clock::time_point {}) comChangedAt = Clock::now();
        if (r.info.status.load() == XS_READING) r.Cancel();
    });
    EXPECT_EQ(run.FinalStatus(), XS_READING);

    // COM1 as configured, COM1 again as the first candidate, then COM2, COM3 and COM4.
    const auto com1 = RequestTimes(1), com2 = RequestTimes(2), com3 = RequestTimes(3),
               com4 = RequestTimes(4);
    ASSERT_EQ(com1.size(), 20u);
    ASSERT_EQ(com2.size(), 10u);
    ASSERT_EQ(com3.size(), 10u);
    ASSERT_EQ(com4.size(), 1u);
    EXPECT_LT(com1.back(), com2.front());
    EXPECT_LT(com2.back(), com3.front());
    EXPECT_LT(com3.back(), com4.front());
    // Between the two rounds on COM1 the port was closed, reopened and given its pause.
    EXPECT_GE(com1[10] - com1[9], std::chrono::milliseconds(100));

    // The record named each port as it opened, with the searching status.
    std::vector<int> searched;
    for (const auto& s : run.seen)
        if (s.status == XS_SEARCHING && (searched.empty() || searched.back() != s.progress))
            searched.push_back(s.progress);
    EXPECT_EQ(searched, (std::vector<int>{1, 2, 3, 4}));

    // "com" became 4 only once the radio had identified itself; the record then says no
    // unsaved port is left.
    EXPECT_EQ(settings_.Com(), 4);
    const auto events = sims_.at(4)->Events();
    const auto identified = std::find_if(events.begin(), events.end(), [](const SimEvent& e) {
        return e.kind == SimEvent::Identify;
    });
    ASSERT_NE(identified, events.end());
    ASSERT_NE(comChangedAt, Clock::time_point {});
    EXPECT_GT(comChangedAt, identified->when);
    EXPECT_EQ(run.info.foundPort.load(), -1);
}

TEST_F(PortSearchTest, PortsThatDoNotOpenCostNothing) {
    Attach({1, 3}, 3);  // COM2 has no device
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run(CancelOnReading());
    EXPECT_EQ(run.FinalStatus(), XS_READING);
    EXPECT_EQ(RequestTimes(1).size(), 20u);
    EXPECT_EQ(settings_.Com(), 3);
    for (const auto& s : run.seen) EXPECT_NE(s.progress, 2) << "COM2 never opened";
}

TEST_F(PortSearchTest, SearchThatFindsNothingKeepsTheSetting) {
    settings_.Set("com", "2");
    Attach({2}, 0);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run();
    EXPECT_EQ(run.FinalStatus(), XS_PORT_ERROR);
    EXPECT_EQ(RequestTimes(2).size(), 20u);
    EXPECT_EQ(settings_.Com(), 2);
    EXPECT_EQ(run.info.foundPort.load(), 2);  // the last port that opened
}

TEST_F(PortSearchTest, RadioThatFailsTheIdentificationIsNotRemembered) {
    Attach({1}, 0);
    SimFaults faults;
    faults.identificationSize = 5;
    auto sim = std::make_unique<RadioSim>(faults);
    ASSERT_TRUE(sim->Open());
    ASSERT_TRUE(sim->Start());
    settings_.MapPort(2, sim->DevicePath());
    sims_[2] = std::move(sim);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run();
    EXPECT_EQ(run.FinalStatus(), XS_TYPE_ERROR);
    EXPECT_EQ(settings_.Com(), 1);
}

TEST_F(PortSearchTest, SearchOffTriesOnlyTheConfiguredPort) {
    settings_.Set("searchcom", "0");
    Attach({1, 2}, 2);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run();
    EXPECT_EQ(run.FinalStatus(), XS_PORT_ERROR);
    EXPECT_EQ(RequestTimes(1).size(), 10u);
    EXPECT_TRUE(RequestTimes(2).empty());
    EXPECT_EQ(run.info.foundPort.load(), -1);
}

TEST_F(PortSearchTest, CallerCanForbidTheSearch) {
    Attach({1, 2}, 2);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.info.noSearch = 1;
    run.Run();
    EXPECT_EQ(run.FinalStatus(), XS_PORT_ERROR);
    EXPECT_TRUE(RequestTimes(2).empty());
}

TEST_F(PortSearchTest, CancelDuringTheSearchEndsItPromptly) {
    Attach({1, 2, 3}, 0);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run([](TransferRunner& r) {
        if (r.info.status.load() == XS_SEARCHING && r.info.progress.load() == 2) r.Cancel();
    });
    EXPECT_EQ(run.FinalStatus(), XS_SEARCHING);
    EXPECT_LT(run.MsAfterCancel(), 1000);
    EXPECT_TRUE(RequestTimes(3).empty()) << "no port after the cancel was tried";
    EXPECT_EQ(settings_.Com(), 1);
}

}  // namespace

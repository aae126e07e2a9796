// The programming exchange against the simulated radio on a pseudo-terminal, paced like a
// 9600-baud line: whole reads and writes, the radio's faults, and cancelling at every stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <thread>

#include "link/ComPort.h"
#include "link/TransferProc.h"
#include "sim/RadioSim.h"
#include "support/LinkFixture.h"
#include "support/TransferRunner.h"

namespace {

// The seed fixes every byte, so a run is repeatable: the radio's memory always comes from seed 7,
// and the data a write sends comes from other seeds (99 or 3).
std::vector<std::uint8_t> RandomRadioArea(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(kRadioAreaSize);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Keeps the events' order and any repeats, so a test can count how often one address was asked or
// written, for example three write frames for 0x18.
std::vector<int> AddressesOf(const std::vector<SimEvent>& events, SimEvent::Kind kind) {
    std::vector<int> addresses;
    for (const auto& e : events)
        if (e.kind == kind) addresses.push_back(e.address);
    return addresses;
}

// Every block start from 0 up to the end of the radio area, in ascending order. The tests treat a
// block as 8 bytes numbered from 1, so block 3 starts at 0x10 and block 4 at 0x18.
std::vector<int> AllBlockAddresses() {
    std::vector<int> addresses;
    for (int a = 0; a < kRadioAreaSize; a += kTransferBlockSize) addresses.push_back(a);
    return addresses;
}

// A radio on COM1, the search off unless a test turns it on.
class TransferTest : public ::testing::Test {
protected:
    // Memory is loaded before Start, so the radio already serves it on the first request. Mapping
    // COM1 to the pseudo-terminal is what lets the worker's configured port reach the simulator.
    void StartRadio(const SimFaults& faults = {}) {
        sim_ = std::make_unique<RadioSim>(faults);
        std::string error;
        ASSERT_TRUE(sim_->Open(&error)) << error;
        // Kept so a read can be compared against it, and so a refused write can be shown to have
        // left the old bytes in place.
        radioArea_ = RandomRadioArea(7);
        sim_->SetMemory(radioArea_.data(), radioArea_.size());
        ASSERT_TRUE(sim_->Start());
        settings_.MapPort(1, sim_->DevicePath());
    }

    LinkSettings settings_;
    // Shared by every case in a test. Each loop closes it at the end, so the next case's worker
    // opens it again.
    CComPort port_;
    // Each StartRadio replaces it, which ends the previous case's radio.
    std::unique_ptr<RadioSim> sim_;
    std::vector<std::uint8_t> radioArea_;
};

// Cancels as soon as the worker reports `status`.
std::function<void(TransferRunner&)> CancelOn(int status) {
    // Polled while the run goes on, and cancels on the first poll that sees the status. With
    // XS_READING, a test that only needs the connection and the identification stops before the
    // 124 blocks.
    return [status](TransferRunner& run) {
        if (run.info.status.load() == status) run.Cancel();
    };
}

// Every pair fits block*100/124 rounded down. Block 6 gives 600/124 = 4.8, so 4; block 124 gives
// exactly 100.
TEST(TransferProgress, FollowsTheBlocksRoundedDown) {
    const std::pair<int, int> cases[] = {{1, 0},  {2, 1},   {3, 2},    {4, 3},    {5, 4},
                                         {6, 4},  {7, 5},   {8, 6},    {62, 50},  {123, 99},
                                         {124, 100}};
    for (auto [block, percent] : cases) EXPECT_EQ(TransferProgress(block), percent) << block;
}

TEST_F(TransferTest, ReadFillsTheRadioAreaAndNothingElse) {
    StartRadio();
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run();
    ASSERT_EQ(run.FinalStatus(), XS_READ_DONE);

    EXPECT_TRUE(std::equal(radioArea_.begin(), radioArea_.end(), run.image.begin()));
    // Bytes the worker never wrote keep the runner's 0xA5 fill, so this shows that nothing was
    // stored past the radio area.
    EXPECT_TRUE(std::all_of(run.image.begin() + kRadioAreaSize, run.image.end(),
                            [](BYTE b) { return b == 0xA5; }))
        << "bytes from 0x3E0 on must stay as they were";

    const auto events = sim_->Events();
    // A block is asked again when its answer came out of turn (a late byte from the radio);
    // the blocks still go in ascending order, each once it succeeded, and none beyond the area.
    auto requested = AddressesOf(events, SimEvent::ReadRequest);
    // Allows at most three repeated requests in the whole read.
    EXPECT_LE(requested.size(), AllBlockAddresses().size() + 3);
    // std::unique only merges neighbours, so a block asked twice in a row counts once. A block
    // that was skipped, or asked again after a later one, still makes the comparison fail.
    requested.erase(std::unique(requested.begin(), requested.end()), requested.end());
    EXPECT_EQ(requested, AllBlockAddresses());
    EXPECT_TRUE(AddressesOf(events, SimEvent::WriteFrame).empty());
    // The radio answers the first connect request, so a second request would mean the worker
    // retried for no reason.
    EXPECT_EQ(sim_->CountEvents(SimEvent::ConnectRequest), 1);

    // Progress climbs through the per-block values and ends at 100.
    const auto progress = run.ProgressWith(XS_READING);
    // One entry for each distinct value that some block's progress gives, in ascending order.
    std::vector<int> expected;
    for (int n = 1; n <= kTransferBlockCount; ++n)
        if (expected.empty() || expected.back() != TransferProgress(n))
            expected.push_back(TransferProgress(n));
    // std::includes needs both ranges sorted and matches each entry at most once. It therefore
    // also fails if the polled progress went down or showed the same value twice.
    EXPECT_TRUE(std::includes(expected.begin(), expected.end(), progress.begin(), progress.end()))
        << "a progress value that no block gives was reported";
    EXPECT_GE(progress.size(), 50u) << "the poller should see most blocks";
    EXPECT_EQ(run.info.progress.load(), 100);

    // The protocol's pauses alone need 100 ms + 8 x 16 ms + 124 x 52 ms.
    EXPECT_GE(run.ElapsedMs(), 100 + 128 + 124 * 52);
}

TEST_F(TransferTest, WriteStoresTheRadioAreaThenWaitsTheClosingPause) {
    StartRadio();
    TransferRunner run(port_, settings_.SettingPath(), false);
    const auto fresh = RandomRadioArea(99);
    std::copy(fresh.begin(), fresh.end(), run.image.begin());
    run.Run();
    ASSERT_EQ(run.FinalStatus(), XS_WRITE_DONE);

    EXPECT_EQ(sim_->Memory(), fresh);
    const auto events = sim_->Events();
    // Each block is written exactly once, in order, with no retries.
    EXPECT_EQ(AddressesOf(events, SimEvent::WriteFrame), AllBlockAddresses());
    EXPECT_TRUE(AddressesOf(events, SimEvent::ReadRequest).empty());
    EXPECT_EQ(run.ProgressWith(XS_WRITING).back(), 100);

    // The last write frame the simulator logged, found by searching from the back.
    const auto lastFrame = std::find_if(events.rbegin(), events.rend(), [](const SimEvent& e) {
        return e.kind == SimEvent::WriteFrame;
    });
    ASSERT_NE(lastFrame, events.rend());
    const auto done = std::find_if(run.seen.begin(), run.seen.end(), [](const auto& s) {
        return s.status == XS_WRITE_DONE;
    });
    ASSERT_NE(done, run.seen.end());
    // The done status must come at least one second after the last frame reached the radio, which
    // is the closing pause.
    EXPECT_GE(done->when - lastFrame->when, std::chrono::milliseconds(1000));
}

// Acknowledging from request 10 still connects; from request 11 it never does. In both cases
// exactly ten requests are sent, so there is never an eleventh.
TEST_F(TransferTest, ConnectAttemptsStopAfterTheTenth) {
    const struct {
        int ackFrom;
        int status;
    } cases[] = {{10, XS_READING}, {11, XS_PORT_ERROR}};
    for (const auto& c : cases) {
        SimFaults faults;
        faults.ackConnectFrom = c.ackFrom;
        StartRadio(faults);
        TransferRunner run(port_, settings_.SettingPath(), true);
        run.Run(CancelOn(XS_READING));
        EXPECT_EQ(run.FinalStatus(), c.status) << "acknowledged from request " << c.ackFrom;
        EXPECT_EQ(sim_->CountEvents(SimEvent::ConnectRequest), 10) << c.ackFrom;
        port_.Close();
    }
}

TEST_F(TransferTest, SilentRadioGivesThePortErrorAfterTenFullAttempts) {
    SimFaults faults;
    faults.silent = true;
    StartRadio(faults);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run();
    EXPECT_EQ(run.FinalStatus(), XS_PORT_ERROR);
    EXPECT_EQ(sim_->CountEvents(SimEvent::ConnectRequest), 10);
    // The bound is 100 + 10 × 178 = 1880 ms.
    EXPECT_GE(run.ElapsedMs(), 100 + 10 * (8 * 16 + 50));
    EXPECT_LT(run.ElapsedMs(), 10000);
}

// Eight bytes of any value, even control bytes, are accepted. A short answer is a type error, and
// no answer at all is a port error. Neither failure sends a read request.
TEST_F(TransferTest, IdentificationIsJudgedByItsLengthOnly) {
    const struct {
        int size;
        std::vector<std::uint8_t> content;
        int status;
    } cases[] = {
        {8, {0x06, 0x15, 0x00, 0xFF, 0x02, 'R', 'W', 0x80}, XS_READING},
        {5, {}, XS_TYPE_ERROR},
        {1, {}, XS_TYPE_ERROR},
        {0, {}, XS_PORT_ERROR},
    };
    for (const auto& c : cases) {
        SimFaults faults;
        faults.identificationSize = c.size;
        faults.identification = c.content;
        StartRadio(faults);
        TransferRunner run(port_, settings_.SettingPath(), true);
        run.Run(CancelOn(XS_READING));
        EXPECT_EQ(run.FinalStatus(), c.status) << c.size << " identification bytes";
        if (c.status != XS_READING) {
            EXPECT_TRUE(AddressesOf(sim_->Events(), SimEvent::ReadRequest).empty()) << c.size;
        }
        port_.Close();
    }
}

// Progress 2 is first reported at block 3 (300/124 = 2.4), so the cancel comes right after block 3
// is kept. Both cases show exactly three requests for 0x10.
TEST_F(TransferTest, ShortReadRepliesAreRetriedThenFailTheBlock) {
    const struct {
        int shortCount;
        int status;
        int requestsForBlock3;
    } cases[] = {{2, XS_READING, 3}, {-1, XS_READ_FAILED, 3}};
    for (const auto& c : cases) {
        SimFaults faults;
        faults.shortReadAtBlock = 3;
        faults.shortReadCount = c.shortCount;
        StartRadio(faults);
        TransferRunner run(port_, settings_.SettingPath(), true);
        run.Run([](TransferRunner& r) {
            if (r.info.status.load() == XS_READING && r.info.progress.load() >= 2) r.Cancel();
        });
        EXPECT_EQ(run.FinalStatus(), c.status) << c.shortCount;
        const auto reads = AddressesOf(sim_->Events(), SimEvent::ReadRequest);
        EXPECT_EQ(std::count(reads.begin(), reads.end(), 0x10), c.requestsForBlock3);
        // The blocks before the failing one are in the buffer, each from its own address.
        EXPECT_TRUE(std::equal(radioArea_.begin(), radioArea_.begin() + 16, run.image.begin()));
        if (c.status == XS_READ_FAILED) {
            // Block 3's bytes keep the 0xA5 fill when it fails: a short reply is never stored.
            EXPECT_TRUE(std::all_of(run.image.begin() + 16, run.image.begin() + 24,
                                    [](BYTE b) { return b == 0xA5; }));
        }
        port_.Close();
    }
}

TEST_F(TransferTest, ThreeShortRepliesTakeThreeFullWaits) {
    SimFaults faults;
    faults.shortReadAtBlock = 1;
    StartRadio(faults);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run();
    EXPECT_EQ(run.FinalStatus(), XS_READ_FAILED);
    const auto events = sim_->Events();
    const auto first = std::find_if(events.begin(), events.end(), [](const SimEvent& e) {
        return e.kind == SimEvent::ReadRequest;
    });
    ASSERT_NE(first, events.end());
    // The simulator stamps a request when its last byte is through the line at 9600 baud, which
    // can be a few byte times after the worker sent it; two waits would be 550 ms shorter.
    EXPECT_GE(run.end - first->when, std::chrono::milliseconds(3 * (50 + 500) - 20));
    EXPECT_LT(run.end - first->when, std::chrono::milliseconds(3 * (50 + 500) + 2500));
}

// Progress 3 first comes at block 4 (400/124 = 3.2), so a block 4 that is accepted ends the run
// with a cancel. Block 4 at 0x18 gets three frames in both cases.
TEST_F(TransferTest, RefusedWritesAreResentThenFailTheBlock) {
    const struct {
        int refuseCount;
        int status;
    } cases[] = {{2, XS_WRITING}, {-1, XS_WRITE_FAILED}};
    for (const auto& c : cases) {
        SimFaults faults;
        faults.refuseWriteAtBlock = 4;
        faults.refuseWriteCount = c.refuseCount;
        StartRadio(faults);
        const auto before = sim_->Memory();
        TransferRunner run(port_, settings_.SettingPath(), false);
        const auto fresh = RandomRadioArea(3);
        std::copy(fresh.begin(), fresh.end(), run.image.begin());
        run.Run([](TransferRunner& r) {
            if (r.info.status.load() == XS_WRITING && r.info.progress.load() >= 3) r.Cancel();
        });
        EXPECT_EQ(run.FinalStatus(), c.status) << c.refuseCount;
        const auto writes = AddressesOf(sim_->Events(), SimEvent::WriteFrame);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), 0x18), 3) << c.refuseCount;
        const auto memory = sim_->Memory();
        // Blocks 1 to 3 hold the new data; a refused block 4 keeps the radio's old data.
        EXPECT_TRUE(std::equal(fresh.begin(), fresh.begin() + 24, memory.begin()));
        if (c.status == XS_WRITE_FAILED) {
            // From byte 24 on, the radio's memory is as it was before the run.
            EXPECT_TRUE(std::equal(before.begin() + 24, before.end(), memory.begin() + 24));
        }
        port_.Close();
    }
}

// Progress 4 first comes at block 5 (500/124 = 4.03), so the first 40 bytes, blocks 1 to 5, are
// checked.
TEST_F(TransferTest, RadioThatNeverAnswersAnAcknowledgementIsStillRead) {
    SimFaults faults;
    faults.noByteAfterAck = true;
    faults.extraLatencyMs = 20;
    StartRadio(faults);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run([](TransferRunner& r) {
        if (r.info.status.load() == XS_READING && r.info.progress.load() >= 4) r.Cancel();
    });
    EXPECT_EQ(run.FinalStatus(), XS_READING);
    EXPECT_TRUE(std::equal(radioArea_.begin(), radioArea_.begin() + 40, run.image.begin()));
}

TEST_F(TransferTest, RadioThatHangsUpEndsTheRunWithTheBlockFailure) {
    const struct {
        bool isRead;
        int status;
    } cases[] = {{true, XS_READ_FAILED}, {false, XS_WRITE_FAILED}};
    for (const auto& c : cases) {
        SimFaults faults;
        faults.hangUpAfterBlock = 5;
        StartRadio(faults);
        TransferRunner run(port_, settings_.SettingPath(), c.isRead);
        run.Run({}, 20000);
        EXPECT_EQ(run.FinalStatus(), c.status);
        EXPECT_TRUE(sim_->HasHungUp());
        // Progress stays at block 5's value, 4, so no later block was counted.
        EXPECT_EQ(run.info.progress.load(), TransferProgress(5));
        // The dead line fails at once: no block waits its full half second three times.
        EXPECT_LT(run.ElapsedMs(), 100 + 128 + 5 * 100 + 1500);
        port_.Close();
    }
}

TEST_F(TransferTest, MissingPortWithSearchOffFailsAfterThePauseWithNothingSent) {
    StartRadio();
    settings_.Set("com", "3");  // no device has number 3
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run();
    // The preparation pause still runs, but no connect request goes out and the port is not left
    // open.
    EXPECT_EQ(run.FinalStatus(), XS_PORT_ERROR);
    EXPECT_GE(run.ElapsedMs(), 100);
    EXPECT_LT(run.ElapsedMs(), 1500);
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(sim_->CountEvents(SimEvent::ConnectRequest), 0);
}

TEST_F(TransferTest, AnOpenPortIsUsedAsItIs) {
    StartRadio();
    settings_.Set("com", "3");  // would fail if the worker opened the configured port
    // Opened at 9600 baud before the worker starts. The worker uses it as it is and ignores the
    // configured com 3.
    ASSERT_TRUE(port_.OpenDevice(sim_->DevicePath(), 9600));
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run(CancelOn(XS_READING));
    EXPECT_EQ(run.FinalStatus(), XS_READING);
}

// Wherever the worker is, a cancel ends it within one wait, and a cancelled run reports no
// failure of its own.
TEST_F(TransferTest, CancelEndsTheRunWithinOneWait) {
    // when is polled during the run and triggers the cancel; lastStatus is the status the
    // cancelled worker leaves behind.
    struct Case {
        const char* stage;
        SimFaults faults;
        std::function<bool(const TransferRunner&, const RadioSim&)> when;
        int lastStatus;
    };
    SimFaults silent;
    silent.silent = true;
    SimFaults noIdentification;
    noIdentification.identificationSize = 0;
    SimFaults shortBlock2;
    shortBlock2.shortReadAtBlock = 2;
    const auto readsOf = [](const RadioSim& sim, int address) {
        const auto reads = AddressesOf(sim.Events(), SimEvent::ReadRequest);
        return std::count(reads.begin(), reads.end(), address);
    };
    const Case cases[] = {
        {"preparation",
         {},
         [](const TransferRunner& r, const RadioSim&) {
             // 20 ms into the 100 ms preparation pause.
             return TransferRunner::Clock::now() - r.start > std::chrono::milliseconds(20);
         },
         XS_RUNNING},
        {"connect attempts", silent,
         [](const TransferRunner&, const RadioSim& sim) {
             return sim.CountEvents(SimEvent::ConnectRequest) >= 2;
         },
         XS_RUNNING},
        {"identification wait", noIdentification,
         [](const TransferRunner&, const RadioSim& sim) {
             return sim.CountEvents(SimEvent::Identify) >= 1;
         },
         XS_RUNNING},
        {"block retries", shortBlock2,
         [&](const TransferRunner&, const RadioSim& sim) { return readsOf(sim, 8) >= 2; },
         XS_READING},
    };
    for (const auto& c : cases) {
        StartRadio(c.faults);
        TransferRunner run(port_, settings_.SettingPath(), true);
        run.Run([&](TransferRunner& r) {
            if (c.when(r, *sim_)) r.Cancel();
        });
        EXPECT_EQ(run.FinalStatus(), c.lastStatus) << c.stage;
        // Measured from the cancel to the end of the run.
        EXPECT_LE(run.MsAfterCancel(), 1200) << c.stage;
        port_.Close();
    }
}

TEST_F(TransferTest, RunAfterAnAbandonedRunConnectsAtTheFirstAttempt) {
    StartRadio();
    {
        // Cancelled once the first connect request reaches the radio.
        TransferRunner first(port_, settings_.SettingPath(), true);
        first.Run([&](TransferRunner& r) {
            if (sim_->CountEvents(SimEvent::ConnectRequest) >= 1) r.Cancel();
        });
    }
    port_.Close();
    TransferRunner second(port_, settings_.SettingPath(), true);
    second.Run(CancelOn(XS_READING));
    EXPECT_EQ(second.FinalStatus(), XS_READING);
    // One request from each run: the second run connects at its first attempt.
    EXPECT_EQ(sim_->CountEvents(SimEvent::ConnectRequest), 2);
}

TEST_F(TransferTest, CancelDuringTheClosingPauseSkipsWriteDone) {
    StartRadio();
    TransferRunner run(port_, settings_.SettingPath(), false);
    run.Run([](TransferRunner& r) {
        // Progress 100 while the status is still writing means every block is done and the closing
        // pause has begun.
        if (r.info.progress.load() == 100 && r.info.status.load() == XS_WRITING) r.Cancel();
    });
    EXPECT_EQ(run.FinalStatus(), XS_WRITING);
    EXPECT_LT(run.MsAfterCancel(), 500);
}

// The write's last word before its first block: asked once, after the radio identified itself
// and before any frame; a refusal ends the run with nothing written and no final status, as a
// cancel does, and a consent leaves the exchange as it was (the refusal at block 2 shows that
// retries and later blocks do not ask again).
TEST_F(TransferTest, TheHookBeforeTheFirstBlockHoldsTheWriteBackOrLetsItGo) {
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        SimFaults faults;
        faults.refuseWriteAtBlock = 2;
        StartRadio(faults);
        // Zero-filled and driven directly through TransferProc, without the runner.
        std::array<BYTE, kTransferImageSize> image{};
        TransferInfo info;
        info.port = &port_;
        info.settingsPath = settings_.SettingPath();
        info.isRead = 0;
        info.buffer = image.data();
        int calls = 0, identifiedAtCall = -1, framesAtCall = -1;
        // The hook runs on the worker thread and records how far the exchange got when it was
        // asked.
        std::thread worker([&] {
            TransferProc(info, [&] {
                ++calls;
                identifiedAtCall = sim_->CountEvents(SimEvent::Identify);
                framesAtCall = sim_->CountEvents(SimEvent::WriteFrame);
                return allow;
            });
        });
        worker.join();
        port_.Close();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(identifiedAtCall, 1);
        EXPECT_EQ(framesAtCall, 0);
        if (allow) {
            EXPECT_EQ(info.status.load(), XS_WRITE_FAILED);
            // Block 1's frame plus block 2's three refused frames; the hook was not asked again
            // for them.
            EXPECT_EQ(sim_->CountEvents(SimEvent::WriteFrame), 1 + 3);
        } else {
            // A refusal leaves the status where it was, as a cancel does.
            EXPECT_EQ(info.status.load(), XS_RUNNING);
            EXPECT_EQ(sim_->CountEvents(SimEvent::WriteFrame), 0);
            EXPECT_EQ(sim_->Memory(), radioArea_);
        }
        // Stops this radio before the next case's StartRadio replaces it.
        sim_->Stop();
    }
}

}  // namespace

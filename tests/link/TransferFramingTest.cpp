// Bytes that reach the PC out of turn: a radio's answer to an acknowledgement that comes after
// the PC stopped waiting for it, or junk behind every reply. Neither may shift a read's blocks
// or stand in for a write's acknowledgement in a run that then reports success.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "link/ComPort.h"
#include "link/TransferProc.h"
#include "sim/RadioProtocol.h"
#include "sim/RadioSim.h"
#include "support/LinkFixture.h"
#include "support/TransferRunner.h"

namespace {

using namespace std::chrono_literals;

// The offset of the first byte where the buffer differs from the radio's memory, or -1.
int FirstDifference(const std::vector<std::uint8_t>& memory, const BYTE* buffer, int size) {
    for (int i = 0; i < size; ++i)
        if (memory[i] != buffer[i]) return i;
    return -1;
}

class TransferFramingTest : public ::testing::Test {
protected:
    void StartRadio(const SimFaults& faults) {
        sim_ = std::make_unique<RadioSim>(faults);
        std::string error;
        ASSERT_TRUE(sim_->Open(&error)) << error;
        std::mt19937 rng(11);
        std::vector<std::uint8_t> memory(kRadioAreaSize);
        for (auto& b : memory) b = static_cast<std::uint8_t>(rng());
        sim_->SetMemory(memory.data(), memory.size());
        ASSERT_TRUE(sim_->Start());
        settings_.MapPort(1, sim_->DevicePath());
    }

    int ReadRequestsFor(int address) const {
        const auto events = sim_->Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const SimEvent& e) {
            return e.kind == SimEvent::ReadRequest && e.address == address;
        }));
    }

    LinkSettings settings_;
    CComPort port_;
    std::unique_ptr<RadioSim> sim_;
};

TEST(SimulatedRadioFaults, LateAckByteAndReadJunk) {
    SimFaults faults;
    faults.lateAckByteBlock = 2;
    faults.lateAckByteMs = 80;
    faults.readReplyJunk = 2;
    RadioProtocol radio(faults);
    auto now = RadioProtocol::Clock::now();
    std::vector<RadioProtocol::Reply> replies;
    auto send = [&](std::vector<std::uint8_t> bytes) {
        replies.clear();
        for (auto b : bytes) radio.Receive(b, now += 1ms, replies);
        return replies.empty() ? RadioProtocol::Reply{} : replies.back();
    };
    send({0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D});
    send({0x02});
    EXPECT_EQ(send({0x06}).notBefore, now) << "the identification's byte is on time";

    const auto reply = send({'R', 0x00, 0x08, 0x08});
    ASSERT_EQ(reply.bytes.size(), 14u);
    EXPECT_EQ(reply.bytes[12], 0xEE);
    EXPECT_EQ(reply.bytes[13], 0xEE);
    const auto late = send({0x06});
    EXPECT_EQ(late.bytes, std::vector<std::uint8_t>{0x06});
    EXPECT_EQ(late.notBefore, now + 80ms) << "block 2's acknowledgement is answered late";

    send({'R', 0x00, 0x10, 0x08});
    EXPECT_EQ(send({0x06}).notBefore, now) << "only block 2's";
}

// The answer to an acknowledgement arrives after the PC's 50 ms wait: without a check it would
// stand in for the first byte of the next reply and every later block would be off by one.
TEST_F(TransferFramingTest, LateByteAfterAnAcknowledgementLeavesTheDataIntact) {
    const struct {
        const char* what;
        bool isRead;
        int block;
        int lateMs;
        int refuseWriteOnceAt;
        int replyGapMs;
    } cases[] = {
        {"read, after block 5, during the next block's pause", true, 5, 80, 0, 0},
        {"read, after block 5, past the next block's first reply wait", true, 5, 600, 0, 0},
        {"read, after the identification", true, 0, 80, 0, 0},
        // The shifted reply's last byte comes 12 ms after the others, as when a USB adapter
        // passes the bytes on in two parts.
        {"read, after block 5, a pause inside every reply", true, 5, 80, 0, 12},
        // The late 0x06 passes for block 1's acknowledgement; block 1's own must then not pass
        // for block 3's, which the radio refuses once.
        {"write, after the identification, a refusal later", false, 0, 80, 3, 0},
        // The late 0x06 comes after the PC looked for stale input before block 1 and just
        // ahead of the radio's refusal of it.
        {"write, after the identification, block 1 refused", false, 0, 80, 1, 0},
    };
    for (const auto& c : cases) {
        SimFaults faults;
        faults.lateAckByteBlock = c.block;
        faults.lateAckByteMs = c.lateMs;
        faults.refuseWriteAtBlock = c.refuseWriteOnceAt;
        faults.refuseWriteCount = 1;
        faults.readReplyGapMs = c.replyGapMs;
        StartRadio(faults);
        TransferRunner run(port_, settings_.SettingPath(), c.isRead);
        std::mt19937 rng(5);
        for (int i = 0; i < kRadioAreaSize; ++i) run.image[i] = static_cast<BYTE>(rng());
        const auto toWrite =
            std::vector<std::uint8_t>(run.image.begin(), run.image.begin() + kRadioAreaSize);
        run.Run();
        const auto memory = sim_->Memory();
        if (c.isRead) {
            EXPECT_EQ(run.FinalStatus(), XS_READ_DONE) << c.what;
            EXPECT_EQ(FirstDifference(memory, run.image.data(), kRadioAreaSize), -1) << c.what;
        } else {
            EXPECT_EQ(run.FinalStatus(), XS_WRITE_DONE) << c.what;
            EXPECT_EQ(memory, toWrite) << c.what;
        }
        port_.Close();
    }
}

// A radio slower than the 50 ms wait answers every acknowledgement late. Each block then needs a
// second request, but every block that is kept is the radio's own.
TEST_F(TransferFramingTest, RadioSlowerThanTheAcknowledgementWaitIsReadCorrectly) {
    SimFaults faults;
    faults.extraLatencyMs = 60;
    StartRadio(faults);
    TransferRunner run(port_, settings_.SettingPath(), true);
    run.Run([](TransferRunner& r) {
        if (r.info.status.load() == XS_READING && r.info.progress.load() >= 8) r.Cancel();
    });
    EXPECT_EQ(run.FinalStatus(), XS_READING);
    // The PC acknowledges the identification, then each block once it is in the buffer.
    const int blocks = sim_->CountEvents(SimEvent::PcAck) - 1;
    ASSERT_GE(blocks, 10);
    const auto memory = sim_->Memory();
    EXPECT_EQ(FirstDifference(memory, run.image.data(), blocks * kTransferBlockSize), -1)
        << blocks << " blocks read";
}

// The PC takes what the radio sends during the 50 ms pause after a block frame and counts the
// framing check's quiet time from the last byte's arrival. An answer whose last byte comes
// right at the end of the pause, or just after it, must still be checked for a byte behind it:
// with one, no block may be kept; without, every block kept is the radio's own.
TEST_F(TransferFramingTest, AnswerAtTheEndOfThePauseIsCheckedLikeAnyOther) {
    // One byte takes 1.04 ms; a read reply's 12 bytes take 12.5 ms from the first to the last.
    const struct {
        const char* what;
        bool isRead;
        int latencyMs;
        int junk;
        int expected;
    } cases[] = {
        {"read, last byte just before the pause ends", true, 37, 0, XS_READING},
        {"read, reply straddling the end of the pause", true, 44, 0, XS_READING},
        {"read, reply ends with the pause, junk right behind it", true, 37, 1, XS_READ_FAILED},
        {"read, reply straddling the end, junk right behind it", true, 44, 1, XS_READ_FAILED},
        {"write, acknowledgement just before the pause ends", false, 48, 0, XS_WRITING},
        {"write, acknowledgement just after the pause ends", false, 52, 0, XS_WRITING},
    };
    for (const auto& c : cases) {
        SimFaults faults;
        faults.extraLatencyMs = c.latencyMs;
        faults.readReplyJunk = c.junk;
        StartRadio(faults);
        TransferRunner run(port_, settings_.SettingPath(), c.isRead);
        std::mt19937 rng(3);
        if (!c.isRead)
            for (int i = 0; i < kRadioAreaSize; ++i) run.image[i] = static_cast<BYTE>(rng());
        const auto toWrite =
            std::vector<std::uint8_t>(run.image.begin(), run.image.begin() + kRadioAreaSize);
        const int doneStatus = c.isRead ? XS_READING : XS_WRITING;
        run.Run([&](TransferRunner& r) {
            if (r.info.status.load() == doneStatus && r.info.progress.load() >= 3) r.Cancel();
        });
        EXPECT_EQ(run.FinalStatus(), c.expected) << c.what;
        const auto memory = sim_->Memory();
        if (c.expected == XS_READ_FAILED) {
            EXPECT_EQ(ReadRequestsFor(0), 3) << c.what;
            EXPECT_TRUE(std::all_of(run.image.begin(), run.image.end(),
                                    [](BYTE b) { return b == 0xA5; }))
                << c.what << ": no block may be stored";
        } else {
            // A read acknowledges the identification and then each block it keeps; a write
            // that reports progress 3 has had at least 4 blocks acknowledged.
            const int blocks = c.isRead ? sim_->CountEvents(SimEvent::PcAck) - 1 : 4;
            EXPECT_GE(blocks, 4) << c.what;
            const BYTE* expected = c.isRead ? run.image.data() : toWrite.data();
            EXPECT_EQ(FirstDifference(memory, expected, blocks * kTransferBlockSize), -1)
                << c.what << ", " << blocks << " blocks";
        }
        port_.Close();
    }
}

TEST_F(TransferFramingTest, JunkAfterEveryReplyFailsTheReadInsteadOfShiftingIt) {
    for (int junk : {1, 4}) {
        SimFaults faults;
        faults.readReplyJunk = junk;
        StartRadio(faults);
        TransferRunner run(port_, settings_.SettingPath(), true);
        run.Run();
        EXPECT_EQ(run.FinalStatus(), XS_READ_FAILED) << junk;
        EXPECT_EQ(ReadRequestsFor(0), 3) << junk;
        EXPECT_EQ(ReadRequestsFor(8), 0) << junk;
        EXPECT_TRUE(
            std::all_of(run.image.begin(), run.image.end(), [](BYTE b) { return b == 0xA5; }))
            << junk << ": no block may be stored";
        port_.Close();
    }
}

}  // namespace

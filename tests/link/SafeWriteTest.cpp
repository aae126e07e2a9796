// A write with its backup before and its read-back after, against the simulated radio: what the
// backup holds, what the check catches, that a failed backup leaves the radio alone, that each
// switch skips its stage, and a cancel in each stage.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "link/BackupStore.h"
#include "link/ComPort.h"
#include "link/SafeWrite.h"
#include "sim/RadioSim.h"
#include "support/LinkFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> RandomBytes(unsigned seed, std::size_t size) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

int Count(const RadioSim& radio, SimEvent::Kind kind) { return radio.CountEvents(kind); }

class SafeWriteTest : public ::testing::Test {
protected:
    // A radio on COM1 that answers at once, so the exchange's own pauses set the pace.
    RadioSim& StartRadio(const SimFaults& faults = {}) {
        radio_ = std::make_unique<RadioSim>(faults, 0);
        std::string error;
        EXPECT_TRUE(radio_->Open(&error)) << error;
        radio_->SetMemory(old_.data(), old_.size());
        EXPECT_TRUE(radio_->Start());
        settings_.MapPort(1, radio_->DevicePath());
        return *radio_;
    }

    // Runs the whole write on a worker as the front-ends do; `onPoll` may cancel.
    void Run(bool backup, bool verify,
             const std::function<void(CSafeWrite&, TransferInfo&)>& onPoll = {}) {
        info_.port = &port_;
        info_.settingsPath = settings_.SettingPath();
        info_.status = XS_RUNNING;
        info_.cancel = 0;
        info_.foundPort = -1;
        info_.noSearch = 1;
        CSafeWrite::Options options;
        options.backup = backup;
        options.verify = verify;
        options.backupFolder = Folder();
        write_.Prepare(image_.data(), options);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            write_.Run(info_);
            done = true;
        });
        const auto limit = Clock::now() + std::chrono::seconds(90);
        while (!done && Clock::now() < limit) {
            if (onPoll) onPoll(write_, info_);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!done) {
            ADD_FAILURE() << "the write did not end";
            info_.cancel = 1;
        }
        worker.join();
        port_.Close();
    }

    std::string Folder() const { return settings_.Dir().File("backups"); }
    std::vector<std::uint8_t> Written() const {
        return {image_.begin(), image_.begin() + kRadioAreaSize};
    }

    LinkSettings settings_;
    CComPort port_;
    TransferInfo info_;
    CSafeWrite write_;
    std::unique_ptr<RadioSim> radio_;
    const std::vector<std::uint8_t> old_ = RandomBytes(3, kRadioAreaSize);
    const std::vector<std::uint8_t> image_ = RandomBytes(4, kTransferImageSize);
};

TEST_F(SafeWriteTest, BackupHoldsTheOldRadioAndTheCheckCatchesAByteStoredWrong) {
    // Channel 5's record starts at 0x50, in block 11; its byte 4 is the transmit frequency.
    SimFaults faults;
    faults.corruptWriteBlock = 11;
    faults.corruptWriteByte = 4;
    RadioSim& radio = StartRadio(faults);

    Run(true, true);

    EXPECT_EQ(write_.Outcome(), SWO_DIFFERS);
    EXPECT_EQ(write_.Stage(), SW_CHECK);
    EXPECT_EQ(Count(radio, SimEvent::Identify), 3) << "backup, write and check: three sessions";

    // The backup is a data file of what the radio held before; beyond the radio area it keeps
    // the image's own bytes, as a read does.
    const auto backups = ListBackups(Folder());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0], write_.BackupPath());
    const std::string text = ScratchDir::Read(backups[0]);
    const std::vector<std::uint8_t> file(text.begin(), text.end());
    ASSERT_EQ(file.size(), 48u + kTransferImageSize);
    EXPECT_TRUE(std::equal(old_.begin(), old_.end(), file.begin() + 48));
    EXPECT_TRUE(std::equal(image_.begin() + kRadioAreaSize, image_.end(),
                           file.begin() + 48 + kRadioAreaSize));

    // The read-back differs in that one byte, and in nothing else.
    std::vector<std::uint8_t> expected = Written();
    expected[0x54] ^= 0xFF;
    EXPECT_EQ(radio.Memory(), expected);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), write_.Checked()));
}

TEST_F(SafeWriteTest, AFailedBackupWritesNothing) {
    SimFaults faults;
    faults.shortReadAtBlock = 2;
    RadioSim& radio = StartRadio(faults);

    Run(true, true);

    EXPECT_EQ(write_.Outcome(), SWO_FAILED);
    EXPECT_EQ(write_.Stage(), SW_BACKUP);
    EXPECT_EQ(write_.SessionStatus(), XS_READ_FAILED);
    EXPECT_FALSE(write_.RadioChanged());
    EXPECT_EQ(Count(radio, SimEvent::WriteFrame), 0);
    EXPECT_EQ(radio.Memory(), old_);
    EXPECT_TRUE(ListBackups(Folder()).empty()) << "a backup that failed was kept";
}

TEST_F(SafeWriteTest, EachSwitchSkipsItsStage) {
    // With the backup off, the check is the second session: its faults begin there.
    SimFaults faults;
    faults.faultsFromSession = 2;
    faults.shortReadAtBlock = 1;
    RadioSim& radio = StartRadio(faults);

    Run(false, true);

    // The write went through; the check could not read the radio back.
    EXPECT_EQ(write_.Outcome(), SWO_FAILED);
    EXPECT_EQ(write_.Stage(), SW_CHECK);
    EXPECT_EQ(write_.SessionStatus(), XS_READ_FAILED);
    EXPECT_TRUE(write_.RadioChanged());
    EXPECT_EQ(radio.Memory(), Written());
    EXPECT_EQ(Count(radio, SimEvent::Identify), 2);
    EXPECT_TRUE(ListBackups(Folder()).empty());
}

TEST_F(SafeWriteTest, CancelInEachStageStopsThereAndSaysWhatTheRadioHolds) {
    struct Case {
        const char* name;
        bool backup;
        int stage;     // cancelled once this stage has moved a few blocks
        bool changed;  // the radio may hold new blocks
    };
    for (const Case& c : {Case{"backup", true, SW_BACKUP, false},
                          Case{"write", false, SW_WRITE, true},
                          Case{"check", false, SW_CHECK, true}}) {
        SCOPED_TRACE(c.name);
        RadioSim& radio = StartRadio();
        Run(c.backup, true, [&](CSafeWrite& w, TransferInfo& info) {
            const int status = info.status.load();
            if (w.Stage() == c.stage && (status == XS_READING || status == XS_WRITING) &&
                info.progress.load() >= 3)
                info.cancel = 1;
        });
        EXPECT_EQ(write_.Outcome(), SWO_CANCELLED);
        EXPECT_EQ(write_.Stage(), c.stage);
        EXPECT_EQ(write_.RadioChanged(), c.changed);
        if (c.stage == SW_BACKUP) {
            EXPECT_EQ(Count(radio, SimEvent::WriteFrame), 0);
            EXPECT_EQ(radio.Memory(), old_);
            EXPECT_TRUE(ListBackups(Folder()).empty());
        }
        if (c.stage == SW_WRITE) {
            const int frames = Count(radio, SimEvent::WriteFrame);
            EXPECT_GT(frames, 0);
            EXPECT_LT(frames, kTransferBlockCount);
        }
        if (c.stage == SW_CHECK) {
            EXPECT_EQ(radio.Memory(), Written());
        }
        // No session starts after the cancelled one.
        EXPECT_EQ(Count(radio, SimEvent::Identify), c.stage == SW_CHECK ? 2 : 1);
        radio.Stop();
    }
}

}  // namespace

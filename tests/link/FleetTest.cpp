// Several radios written at once, each on its own cable, against simulated radios: a fault on
// one cable leaves the others alone, the band guard, a cable pulled out during the write, a
// stop that lets the block in flight finish, cables and hot-plug, and the CSV record shared by
// two processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "link/Fleet.h"
#include "link/FleetPlug.h"
#include "link/TransferProc.h"
#include "platform/core/Sha256.h"
#include "sim/RadioSim.h"
#include "support/LinkFixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Offset of the four bytes that the constructor sets so the plan's band reads "00400047";
// StartRadio copies the same four bytes into a radio's old contents when the bands should match.
constexpr std::size_t kBandOffset = 0x3D8;

// Seeded, so the same seed always gives the same bytes; radios started with seeds other than the
// plan's 4 hold old contents that differ from the plan.
std::vector<std::uint8_t> RandomBytes(unsigned seed, std::size_t size) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Splits on line breaks and drops them; a trailing line break adds no empty last line, so a log of
// header plus four records gives five entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FleetTest : public ::testing::Test {
protected:
    // Each test gets a plan image of kTransferImageSize random bytes with the band bytes 00 40 00
    // 47 at kBandOffset.
    FleetTest() {
        // The texts of the results come from the language file.
        settings_.Dir().Write("english.lang", ScratchDir::Read(std::string(RADVEX_SOURCE_DIR) +
                                                               "/data/english.lang"));
        SetupPaths();
        image_ = RandomBytes(4, kTransferImageSize);
        image_[kBandOffset] = 0x00;
        image_[kBandOffset + 1] = 0x40;
        image_[kBandOffset + 2] = 0x00;
        image_[kBandOffset + 3] = 0x47;
    }

    // A radio that answers at once, holding old contents of the plan's band unless told.
    RadioSim& StartRadio(const SimFaults& faults = {}, unsigned seed = 7, bool sameBand = true) {
        // Old contents cover only the radio area; with sameBand the plan's band bytes are copied
        // in, so the band guard lets the write through.
        auto area = RandomBytes(seed, kRadioAreaSize);
        if (sameBand)
            std::copy(image_.begin() + kBandOffset, image_.begin() + kBandOffset + 4,
                      area.begin() + kBandOffset);
        // Held by unique_ptr so the reference returned to the caller stays valid when radios_
        // grows.
        radios_.push_back(std::make_unique<RadioSim>(faults, 0));
        RadioSim& radio = *radios_.back();
        std::string error;
        EXPECT_TRUE(radio.Open(&error)) << error;
        radio.SetMemory(area.data(), area.size());
        // olds_[i] keeps radio i's contents before any write, to compare against after partial
        // writes, stops and refusals.
        olds_.push_back(area);
        EXPECT_TRUE(radio.Start());
        return radio;
    }

    // The name "plan.qmd" is what the CSV record shows in its plan column.
    CFleetPlan Plan() const { return CFleetPlan(image_.data(), "plan.qmd"); }
    // What a fully written radio must hold: only the first kRadioAreaSize bytes of the image ever
    // reach a radio.
    std::vector<std::uint8_t> PlanArea() const {
        return {image_.begin(), image_.begin() + kRadioAreaSize};
    }
    std::string Backups() const { return settings_.Dir().File("backups"); }

    // Backups go under the settings folder so each test's files stay in its scratch directory.
    CFleetStation::Options Options(bool backup = true, bool verify = true) const {
        CFleetStation::Options options;
        options.backup = backup;
        options.verify = verify;
        options.backupFolder = Backups();
        return options;
    }

    // Waits, looking every few milliseconds as the window does, until no station runs;
    // `onLook` runs at every look.
    template <class Look>
    void WaitIdle(const std::function<bool()>& running, Look&& onLook, int limitS = 120) {
        // The time limit turns a station that never ends into a test failure instead of a hang.
        const auto limit = Clock::now() + std::chrono::seconds(limitS);
        while (running()) {
            onLook();
            if (Clock::now() > limit) {
                ADD_FAILURE() << "the stations did not end";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Plain wait for a whole fleet, with nothing to do at each look.
    void WaitIdle(CFleet& fleet) {
        WaitIdle([&] { return fleet.AnyRunning(); }, [] {});
    }

    // Supplies the scratch folder that holds the language file, backups and logs.
    LinkSettings settings_;
    std::vector<std::uint8_t> image_;
    std::vector<std::unique_ptr<RadioSim>> radios_;
    std::vector<std::vector<std::uint8_t>> olds_;
};

// The fingerprint is the full SHA-256 hex of the radio area; the short form is its first 12
// characters.
TEST_F(FleetTest, PlanFingerprintIsTheHashOfTheRadioAreaAlone) {
    const CFleetPlan plan = Plan();
    EXPECT_EQ(plan.Fingerprint(),
              platform::Sha256::Hex(platform::Sha256::Of(image_.data(), kRadioAreaSize)));
    EXPECT_EQ(plan.ShortFingerprint(), plan.Fingerprint().substr(0, 12));
    EXPECT_EQ(plan.Band(), "00400047");
    EXPECT_EQ(FleetBandText(plan.Band()), "400-470 MHz (00400047)");

    // Bytes beyond the radio area never reach a radio: the same fingerprint. One byte inside
    // it, the last one included: another.
    auto other = image_;
    // Both flipped bytes lie at or past kRadioAreaSize, so the fingerprint must not change.
    other[kRadioAreaSize] ^= 1;
    other[kTransferImageSize - 1] ^= 1;
    EXPECT_EQ(CFleetPlan(other.data(), "b.qmd").Fingerprint(), plan.Fingerprint());
    // The last byte of the radio area counts, so this single flip must change the fingerprint.
    other[kRadioAreaSize - 1] ^= 1;
    EXPECT_NE(CFleetPlan(other.data(), "b.qmd").Fingerprint(), plan.Fingerprint());
}

TEST_F(FleetTest, OneFaultyRadioLeavesTheOthersAlone) {
    // The third radio refuses every write of block 30: its row ends written partly, naming
    // the backup that holds its old contents.
    SimFaults refuses;
    refuses.refuseWriteAtBlock = 30;
    // Seeds 10 to 13 give each radio different old contents; only index 2 gets the refusal.
    for (int i = 0; i < 4; ++i) StartRadio(i == 2 ? refuses : SimFaults{}, 10 + i);

    CFleetLog log;
    ASSERT_EQ(log.Open(settings_.Dir().File("log/fleet.csv")), 0);
    CFleet fleet;
    fleet.SetPlan(Plan());
    fleet.SetOptions(Options());
    fleet.SetLog(&log);
    for (auto& radio : radios_) fleet.AddCable(CableForPath(radio->DevicePath()));
    ASSERT_EQ(fleet.Size(), 4u);
    // The same device again is the same row.
    EXPECT_EQ(fleet.AddCable(CableForPath(radios_[1]->DevicePath())), 1u);

    // Per row, the distinct states in the order they were seen; a state is pushed only when it
    // differs from the last one recorded.
    std::vector<std::vector<FleetState>> seen(4);
    EXPECT_EQ(fleet.StartAll(), 4);
    // All four rows are already running, so nothing more is started.
    EXPECT_EQ(fleet.StartAll(), 0) << "running rows do not start again";
    WaitIdle([&] { return fleet.AnyRunning(); },
             [&] {
                 for (std::size_t i = 0; i < 4; ++i) {
                     const FleetState s = fleet.Station(i).State();
                     if (seen[i].empty() || seen[i].back() != s) seen[i].push_back(s);
                 }
             });

    for (std::size_t i = 0; i < 4; ++i) {
        const CFleetStation& station = fleet.Station(i);
        if (i == 2) continue;
        EXPECT_EQ(station.State(), FleetState::Done) << FleetResultText(station.Result());
        EXPECT_EQ(radios_[i]->Memory(), PlanArea()) << "radio " << i;
        // The row went through the stages in order (the poll may miss a short one).
        EXPECT_TRUE(std::is_sorted(seen[i].begin(), seen[i].end())) << "radio " << i;
        EXPECT_EQ(seen[i].front(), FleetState::BackingUp);
    }
    const CFleetStation& faulty = fleet.Station(2);
    EXPECT_EQ(faulty.State(), FleetState::Failed);
    EXPECT_EQ(faulty.Result().reason, FleetReason::WrittenPartly);
    const std::string backup = faulty.Result().backup;
    ASSERT_FALSE(backup.empty());
    // Named with the time and the cable; holding the radio's old contents.
    EXPECT_NE(fs::path(backup).filename().string().find(
                  radios_[2]->DevicePath().substr(std::string("/dev/").size()).replace(3, 1, "-")),
              std::string::npos)
        << backup;
    const std::string file = ScratchDir::Read(backup);
    // The backup is a 48-byte header followed by a full transfer image; the radio's old area must
    // sit right after the header.
    ASSERT_EQ(file.size(), 48u + kTransferImageSize);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    EXPECT_TRUE(std::equal(olds_[2].begin(), olds_[2].end(), bytes.begin() + 48));
    EXPECT_NE(
        FleetResultText(faulty.Result()).find("written partly: restore from the backup " + backup),
        std::string::npos)
        << FleetResultText(faulty.Result());
    // Blocks 1 to 29 are new, the rest old.
    const auto held = radios_[2]->Memory();
    // Blocks are 8 bytes each: block 30 was refused, so bytes 0 to 231 (blocks 1 to 29) hold the
    // plan and the rest keeps the old contents.
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + 29 * 8, image_.begin()));
    EXPECT_TRUE(std::equal(held.begin() + 29 * 8, held.end(), olds_[2].begin() + 29 * 8));

    const CFleet::Totals totals = fleet.GetTotals();
    EXPECT_EQ(totals.done, 3);
    EXPECT_EQ(totals.failed, 1);

    // One record line per radio, after the header.
    const auto lines = Lines(ScratchDir::Read(log.Path()));
    // The header plus one record for each of the four radios.
    ASSERT_EQ(lines.size(), 5u);
    // getline dropped the line break, so it is added back before comparing with kHeader.
    EXPECT_EQ(lines[0] + "\n", CFleetLog::kHeader);
    int done = 0, partly = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Each comparison adds 0 or 1, counting the rows with that result.
        done += lines[i].find(",done,") != std::string::npos;
        partly += lines[i].find(",written-partly,") != std::string::npos;
        EXPECT_NE(lines[i].find(",plan.qmd," + Plan().ShortFingerprint() + ","), std::string::npos)
            << lines[i];
    }
    EXPECT_EQ(done, 3);
    EXPECT_EQ(partly, 1);
}

TEST_F(FleetTest, EightRadiosWithTheirOwnRecoverableFaultsAllEndDone) {
    // Each radio misbehaves in a way a single write recovers from; side by side, each must
    // still recover: the workers' timings do not disturb one another.
    std::vector<SimFaults> faults(8);
    // Faults are set for radios 0 to 6 only; radio 7 keeps default faults and serves as a plain
    // case running alongside them.
    faults[0].noByteAfterAck = true;
    faults[1].lateAckByteBlock = 5;
    faults[1].lateAckByteMs = 30;
    faults[2].blockLatencyAtBlock = 62;
    faults[2].blockLatencyMs = 400;
    // Counts of 1 make a fault happen once, so a retry inside the same write can succeed.
    faults[2].blockLatencyCount = 1;
    faults[3].extraLatencyMs = 20;
    faults[4].ackConnectFrom = 3;
    faults[5].shortReadAtBlock = 10;
    faults[5].shortReadCount = 1;
    faults[6].refuseWriteAtBlock = 20;
    faults[6].refuseWriteCount = 1;
    for (std::size_t i = 0; i < faults.size(); ++i)
        StartRadio(faults[i], 70 + static_cast<unsigned>(i));
    CFleet fleet;
    fleet.SetPlan(Plan());
    fleet.SetOptions(Options());
    for (auto& radio : radios_) fleet.AddCable(CableForPath(radio->DevicePath()));
    EXPECT_EQ(fleet.StartAll(), 8);
    WaitIdle(fleet);
    for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(fleet.Station(i).Result().reason, FleetReason::None)
            << "radio " << i << ": " << FleetResultText(fleet.Station(i).Result());
        EXPECT_EQ(radios_[i]->Memory(), PlanArea()) << "radio " << i;
    }
}

TEST_F(FleetTest, BandGuardNeedsTheBackupAndCanBeOverridden) {
    // Each case runs on its own station and radio at once; verify is off, so only the backup and
    // band guard matter.
    const struct {
        const char* name;
        bool backup;
        bool anyBand;
        FleetReason reason;
    } cases[] = {
        {"guarded", true, false, FleetReason::BandDiffers},
        {"any band", true, true, FleetReason::None},
        {"no backup, no guard", false, false, FleetReason::None},
    };
    std::vector<std::unique_ptr<CFleetStation>> stations;
    for (const auto& c : cases) {
        // sameBand false keeps the radio's own random band bytes, which differ from the plan's
        // band.
        RadioSim& radio = StartRadio({}, 20, false);
        radio.SetMemory(olds_.back().data(), olds_.back().size());
        stations.push_back(std::make_unique<CFleetStation>(CableForPath(radio.DevicePath())));
        auto options = Options(c.backup, false);
        options.anyBand = c.anyBand;
        // A null log: stations started directly write no CSV record.
        ASSERT_TRUE(stations.back()->Start(Plan(), options, nullptr)) << c.name;
    }
    WaitIdle(
        [&] {
            return std::any_of(stations.begin(), stations.end(),
                               [](const auto& s) { return s->IsRunning(); });
        },
        [] {});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FleetResult& result = stations[i]->Result();
        EXPECT_EQ(result.reason, cases[i].reason)
            << cases[i].name << ": " << FleetResultText(result);
        if (cases[i].reason == FleetReason::BandDiffers) {
            // The band the station reports must be the one read from the radio's old contents.
            const std::string radioBand = CFleetPlan::BandOf(olds_[i].data());
            EXPECT_EQ(result.radioBand, radioBand);
            EXPECT_EQ(result.planBand, "00400047");
            const std::string text = FleetResultText(result);
            EXPECT_NE(text.find(FleetBandText(radioBand)), std::string::npos) << text;
            EXPECT_NE(text.find("400-470 MHz"), std::string::npos) << text;
            // Not one frame written, and no backup kept of a radio that was not written.
            EXPECT_EQ(radios_[i]->CountEvents(SimEvent::WriteFrame), 0);
            EXPECT_EQ(radios_[i]->Memory(), olds_[i]);
            EXPECT_TRUE(result.backup.empty());
        } else {
            EXPECT_EQ(radios_[i]->Memory(), PlanArea()) << cases[i].name;
        }
    }
}

TEST_F(FleetTest, CablePulledOutDuringTheWriteEndsOnlyThatRowAsWrittenPartly) {
    // The first radio goes off the line after block 40 of the write (its second session).
    SimFaults pulled;
    // The first session is the backup read, so the hang-up hits the second session, the write,
    // after block 40.
    pulled.hangUpAfterBlock = 40;
    pulled.faultsFromSession = 2;
    StartRadio(pulled, 30);
    StartRadio({}, 31);
    CFleet fleet;
    fleet.SetPlan(Plan());
    fleet.SetOptions(Options());
    for (auto& radio : radios_) fleet.AddCable(CableForPath(radio->DevicePath()));
    fleet.StartAll();
    WaitIdle(fleet);

    const FleetResult& gone = fleet.Station(0).Result();
    EXPECT_EQ(gone.reason, FleetReason::WrittenPartly) << FleetResultText(gone);
    ASSERT_FALSE(gone.backup.empty());
    EXPECT_TRUE(fs::exists(gone.backup));
    EXPECT_TRUE(radios_[0]->HasHungUp());
    const auto held = radios_[0]->Memory();
    // 40 blocks of 8 bytes, bytes 0 to 319, hold the plan; everything after keeps the old
    // contents.
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + 40 * 8, image_.begin()));
    EXPECT_TRUE(std::equal(held.begin() + 40 * 8, held.end(), olds_[0].begin() + 40 * 8));

    // The second cable runs in the same fleet and must still end fully written.
    EXPECT_EQ(fleet.Station(1).Result().reason, FleetReason::None);
    EXPECT_EQ(radios_[1]->Memory(), PlanArea());
}

TEST_F(FleetTest, StopEndsEachStageAtItsSafePoint) {
    // The writer's block 20 is acknowledged 300 ms late, once: a stop while it is in flight
    // must wait for it, store nothing more, and send it only once.
    SimFaults slowBlock;
    slowBlock.blockLatencyAtBlock = 20;
    slowBlock.blockLatencyMs = 300;
    slowBlock.blockLatencyCount = 1;
    // Each case names the stage to stop in, the progress reached before the stop, and the result
    // that stage must give.
    const struct {
        const char* name;
        bool backup;
        bool verify;
        FleetState stopIn;
        int stopAtProgress;
        FleetReason reason;
    } cases[] = {
        {"backup", true, true, FleetState::BackingUp, 10, FleetReason::Stopped},
        {"write", false, false, FleetState::Writing, TransferProgress(19),
         FleetReason::WrittenPartly},
        {"check", false, true, FleetState::Checking, 10, FleetReason::StoppedUnchecked},
    };
    std::vector<std::unique_ptr<CFleetStation>> stations;
    for (const auto& c : cases) {
        // Only the radio stopped while writing gets the slow block 20; seeds 40 to 42 follow the
        // station count.
        RadioSim& radio = StartRadio(c.stopIn == FleetState::Writing ? slowBlock : SimFaults{},
                                     40 + static_cast<unsigned>(stations.size()));
        stations.push_back(std::make_unique<CFleetStation>(CableForPath(radio.DevicePath())));
        ASSERT_TRUE(stations.back()->Start(Plan(), Options(c.backup, c.verify), nullptr));
    }
    // Stop is sent once per station; the flags also prove every stop point was reached.
    std::vector<bool> stopped(std::size(cases), false);
    WaitIdle(
        [&] {
            return std::any_of(stations.begin(), stations.end(),
                               [](const auto& s) { return s->IsRunning(); });
        },
        [&] {
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                if (stopped[i] || stations[i]->State() != cases[i].stopIn ||
                    stations[i]->Progress() < cases[i].stopAtProgress)
                    continue;
                // The writer's block 20 must be on its way: its frame is at the radio.
                if (cases[i].stopIn == FleetState::Writing &&
                    radios_[i]->CountEvents(SimEvent::WriteFrame) < 20)
                    continue;
                stations[i]->Stop();
                stopped[i] = true;
            }
        });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(stopped[i]) << cases[i].name;
        EXPECT_EQ(stations[i]->Result().reason, cases[i].reason)
            << cases[i].name << ": " << FleetResultText(stations[i]->Result());
    }
    // A stop during the backup ends before any write frame, so the radio keeps its old contents.
    EXPECT_EQ(radios_[0]->Memory(), olds_[0]) << "stopped in the backup: untouched";
    EXPECT_EQ(radios_[0]->CountEvents(SimEvent::WriteFrame), 0);
    EXPECT_EQ(radios_[2]->Memory(), PlanArea()) << "stopped in the check: fully written";

    // The writer stopped right after the block in flight: blocks 1 to 20 are new, each sent
    // once, the rest old.
    const auto held = radios_[1]->Memory();
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + 20 * 8, image_.begin()));
    EXPECT_TRUE(std::equal(held.begin() + 20 * 8, held.end(), olds_[1].begin() + 20 * 8));
    // Exactly 20 frames: the block in flight was finished and not resent after the stop.
    EXPECT_EQ(radios_[1]->CountEvents(SimEvent::WriteFrame), 20);
    // Progress ends at block 20, the last block the radio acknowledged.
    EXPECT_EQ(stations[1]->Progress(), TransferProgress(20));
}

TEST_F(FleetTest, CablesAreNamedByTheirLinks) {
    RadioSim& named = StartRadio({}, 50);
    RadioSim& bare = StartRadio({}, 51);
    const std::string links = settings_.Dir().File("by-id");
    fs::create_directories(links);
    // A by-id style link pointing at the first radio's node; the second radio gets no link.
    fs::create_symlink(named.DevicePath(), links + "/usb-Maker_Cable_A1-if00-port0");
    settings_.Dir().Write("by-id/readme.txt", "not a device");

    // Given the device node itself, the name still comes from the link in the folder that points
    // to it.
    const FleetCable viaNode = CableForPath(named.DevicePath(), links);
    EXPECT_EQ(viaNode.name, "usb-Maker_Cable_A1-if00-port0");
    EXPECT_EQ(viaNode.device, named.DevicePath());
    const FleetCable viaLink = CableForPath(links + "/usb-Maker_Cable_A1-if00-port0", links);
    EXPECT_EQ(viaLink.name, "usb-Maker_Cable_A1-if00-port0");
    // The same key means a cable added by its link and by its node fills one row.
    EXPECT_EQ(viaLink.key, viaNode.key) << "the link and its node are one cable";
    // A device with no link in the folder is named by its own path.
    EXPECT_EQ(CableForPath(bare.DevicePath(), links).name, bare.DevicePath());

    // The scan's own devices are kept out by the fixture: only the link folder's device.
    const auto cables = FindCables(links);
    ASSERT_EQ(cables.size(), 1u);
    EXPECT_EQ(cables[0].name, "usb-Maker_Cable_A1-if00-port0");
}

// Waits for the plug watch to hand out cables, as the command line does: poll() on its
// descriptor with the settling time as the time-out.
std::vector<FleetCable> AwaitPlugged(CFleetPlug& plug, int limitMs = 10000) {
    // Gives up after limitMs and returns an empty list so the caller's size check fails instead of
    // hanging.
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < limit) {
        pollfd p{plug.Fd(), POLLIN, 0};
        // -1 means no link is waiting to settle; then a 200 ms poll keeps the loop looking until
        // the limit.
        const int settle = plug.MsUntilSettled();
        ::poll(&p, 1, settle >= 0 ? settle : 200);
        auto cables = plug.TakeSettled();
        if (!cables.empty()) return cables;
    }
    return {};
}

TEST_F(FleetTest, PlugReportsALinkOnceItHasSettled) {
    RadioSim& first = StartRadio({}, 60);
    RadioSim& second = StartRadio({}, 61);
    // The folder does not exist yet, as /dev/serial/by-id before the first adapter.
    const std::string links = settings_.Dir().File("dev/serial/by-id");
    // Only the parent folder exists, so the plug watch must start on a folder that appears later.
    fs::create_directories(settings_.Dir().File("dev"));
    CFleetPlug plug;
    plug.SetSettleMs(150);
    std::string error;
    ASSERT_TRUE(plug.Start(links, false, error)) << error;
    // No link is pending yet, so there is no settling time to wait for.
    EXPECT_EQ(plug.MsUntilSettled(), -1);

    fs::create_directories(links);
    // A plain file in the link folder must not be reported.
    settings_.Dir().Write("dev/serial/by-id/notes.txt", "not a device");
    const auto made = Clock::now();
    fs::create_symlink(first.DevicePath(), links + "/radio-1");
    // A link that goes away before it settled never becomes a cable.
    fs::create_symlink(second.DevicePath(), links + "/radio-2");
    // radio-2 is gone within the 150 ms settling time, so only radio-1 can be reported.
    fs::remove(links + "/radio-2");

    const auto cables = AwaitPlugged(plug);
    const auto waited = Clock::now() - made;
    ASSERT_EQ(cables.size(), 1u);
    EXPECT_EQ(cables[0].name, "radio-1");
    // The device handed out is the link path, not the node it points to.
    EXPECT_EQ(cables[0].device, links + "/radio-1");
    EXPECT_GE(waited, std::chrono::milliseconds(150)) << "the settling time is kept";
    EXPECT_EQ(plug.MsUntilSettled(), -1);
    // Settled cables are handed out once; a second take is empty.
    EXPECT_TRUE(plug.TakeSettled().empty());

    // Pulled out and plugged in again: reported again.
    fs::remove(links + "/radio-1");
    fs::create_symlink(first.DevicePath(), links + "/radio-1");
    const auto again = AwaitPlugged(plug);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].name, "radio-1");
}

TEST(FleetLogTest, FieldsAreQuotedWhereCsvNeedsIt) {
    CFleetLog::Line line;
    // The time is written in local time with its zone offset, so only its shape is matched and the
    // rest is compared exactly.
    line.when = 0;
    line.cable = "usb-A,B";
    line.plan = "say \"hi\".qmd";
    line.fingerprint = "0123456789ab";
    line.result.reason = FleetReason::CheckDiffers;
    line.result.seconds = 21.04;
    line.result.backup = " lead";
    line.result.differences = {"Channel 5: TX Freq", "Channel 6: RX Freq"};
    const std::string text = CFleetLog::Format(line);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        text, m, std::regex(R"((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d),(.*)\n)")))
        << text;
    // Fields with a comma, a double quote or a leading space are quoted, with inner quotes
    // doubled; 21.04 s prints as 21.0, and the differences are joined with "; ".
    EXPECT_EQ(m[2].str(),
              "\"usb-A,B\",\"say \"\"hi\"\".qmd\",0123456789ab,differs,21.0,\" lead\","
              "Channel 5: TX Freq; Channel 6: RX Freq");

    line.result = {};
    line.result.reason = FleetReason::BandDiffers;
    line.result.radioBand = "00400048";
    line.result.planBand = "00400047";
    line.result.seconds = 7.96;
    line.cable = "radio-1";
    line.plan = "p.qmd";
    const std::string band = CFleetLog::Format(line);
    // An empty backup gives an empty field; 7.96 s rounds to 8.0, and the band text is quoted
    // because it holds a comma.
    EXPECT_NE(band.find(",radio-1,p.qmd,0123456789ab,band-differs,8.0,,"
                        "\"radio 00400048, plan 00400047\"\n"),
              std::string::npos)
        << band;
}

TEST(FleetLogTest, TwoProcessesAppendWholeLines) {
    ScratchDir dir;
    const std::string path = dir.File("shared/fleet-log.csv");
    // Long lines, so that a line split over several writes would show.
    auto lineOf = [](int process) {
        CFleetLog::Line line;
        // A fixed time, so the lines the children write and the ones formatted here are identical.
        line.when = 1765000000;
        line.cable = "cable-" + std::to_string(process);
        line.plan = "plan.qmd";
        line.fingerprint = "abcdefabcdef";
        line.result.reason = FleetReason::CheckDiffers;
        // 500 differences, each with quotes and a comma to be escaped, make a line over 8000
        // bytes.
        line.result.differences.assign(500, "Channel " + std::to_string(process) + ": \"x\", y");
        return line;
    };
    constexpr int kLines = 300;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            CFleetLog log;
            // _exit ends the child without running the test framework's exit handlers or flushing
            // buffers copied from the parent; the exit code tells which step failed.
            if (log.Open(path) != 0) ::_exit(1);
            const CFleetLog::Line line = lineOf(p);
            for (int i = 0; i < kLines; ++i)
                if (log.Append(line) != 0) ::_exit(2);
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string expected[2] = {CFleetLog::Format(lineOf(0)), CFleetLog::Format(lineOf(1))};
    // Guards that the lines are long enough for a split line to show.
    ASSERT_GT(expected[0].size(), 8000u);
    const std::string text = ScratchDir::Read(path);
    // kHeader is a character array, so sizeof counts its terminating zero and one is taken off.
    ASSERT_EQ(text.compare(0, sizeof CFleetLog::kHeader - 1, CFleetLog::kHeader), 0)
        << "the header comes first, once";
    int counts[2] = {0, 0};
    // Walks the records after the single header; each must equal one of the two expected lines
    // exactly, or it was torn or mixed with the other process's line.
    for (std::size_t at = sizeof CFleetLog::kHeader - 1; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        // A quoted field may hold no line break here, so each line is one record.
        const std::string line = text.substr(at, end + 1 - at);
        const int which = line == expected[0] ? 0 : line == expected[1] ? 1 : -1;
        ASSERT_GE(which, 0) << "a torn line at byte " << at;
        ++counts[which];
        at = end + 1;
    }
    // No line was lost or duplicated: each process's 300 appends appear exactly once.
    EXPECT_EQ(counts[0], kLines);
    EXPECT_EQ(counts[1], kLines);
}

}  // namespace

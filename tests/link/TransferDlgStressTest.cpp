// Many transfers left at random moments (while connecting, identifying, searching, reading or
// writing, and right after OK): the dialog must always close promptly, leave no worker thread
// and no open port behind, keep the document, and the next run must work.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <random>

#include "DialogFixture.h"

namespace {

using namespace dlgtest;

TEST(TransferDlgStressTest, RepeatedCancelsAtRandomMomentsLeaveNothingBehind) {
    App app("com=1\nsearchcom=1\n");
    ASSERT_TRUE(app.Ok());
    // COM1 has no device, so every run searches and finds the radio on COM2, which answers
    // only from its third connect request on: runs are left while searching, connecting,
    // identifying and moving blocks.
    SimFaults faults;
    faults.ackConnectFrom = 3;
    RadioSim& radio = app.AddRadio(2, faults);
    const std::vector<BYTE> radioImage = RadioImage();
    radio.SetMemory(radioImage.data(), radioImage.size());
    std::vector<BYTE> before = app.Image();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 1500);
    std::uniform_int_distribution<int> way(0, 2);
    std::uniform_int_distribution<int> mode(0, 1);

    const int threads = SettledThreadCount();

    constexpr int kRuns = 40;
    int closedLate = 0;
    long long slowest = 0;
    for (int run = 0; run < kRuns; ++run) {
        ASSERT_TRUE(platform::WritePrivateProfileString("setup", "com", "1", app.SettingPath()));
        CTransferDlg dlg;
        dlg.isRead = mode(random);
        const int leaveAfter = delay(random);
        const int how = way(random);
        long long okAt = -1, leftAt = -1;
        const auto start = Clock::now();
        const int result = RunModal(dlg, [&](long long ms) {
            if (okAt < 0) {
                okAt = ms;
                Click(dlg, IDOK);
                return true;
            }
            if (ms - okAt < leaveAfter) return true;
            leftAt = ms;
            if (how == 0) Click(dlg, IDCANCEL);
            else if (how == 1) QTest::keyClick(dlg.Widget(), Qt::Key_Escape);
            else dlg.Widget()->close();
            return false;
        });
        const long long closedAt = MsSince(start);

        SCOPED_TRACE("run " + std::to_string(run) + ", left after " +
                     std::to_string(leaveAfter) + " ms, way " + std::to_string(how));
        // A run may have finished before the user got to leave it; otherwise it was cancelled.
        EXPECT_TRUE(result == IDCANCEL || result == CTransferDlg::kRunEnded) << result;
        if (leftAt >= 0) slowest = std::max(slowest, closedAt - leftAt);
        if (leftAt >= 0 && closedAt - leftAt > 600 * kTimeScale) ++closedLate;
        EXPECT_FALSE(dlg.IsWorkerRunning());
        EXPECT_FALSE(app.Port().IsOpen());
        EXPECT_LE(ThreadCountAfterJoins(threads), threads) << "a thread was left behind";
        if (dlg.isRead && result == IDCANCEL) {
            const std::vector<BYTE> now = app.Image();
            EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin()))
                << "a cancelled read changed the document";
        }
        // A write stamps the identity record into the document, and a completed read fills it.
        if (dlg.isRead == 0 || result != IDCANCEL) before = app.Image();
    }
    EXPECT_EQ(closedLate, 0) << "runs that took too long to close after the user left";
    std::printf("%d runs; the slowest closed %lld ms after the user left it\n", kRuns, slowest);

    // The radio, the port and the record are all in order for a complete read.
    std::fill_n(app.Doc()->GetImage(), kRadioAreaSize, BYTE(0xFF));
    radio.SetMemory(radioImage.data(), radioImage.size());
    CTransferDlg dlg;
    dlg.isRead = 1;
    bool clicked = false;
    const int result = RunModal(dlg, [&](long long) {
        if (!clicked) Click(dlg, IDOK), clicked = true;
        return true;
    });
    EXPECT_EQ(result, CTransferDlg::kRunEnded);
    EXPECT_TRUE(std::equal(radioImage.begin(), radioImage.end(), app.Doc()->GetImage()));
    EXPECT_EQ(app.Com(), 2);
    EXPECT_EQ(app.PortPane(), "COM2");
}

}  // namespace

// The transfer dialog against simulated radios on pseudo-terminals: what a read and a write do
// to the document and the radio, what the dialog shows while they run, the failures, the port
// search as the dialog shows it, and leaving a run early.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DialogFixture.h"
#include "app/AppState.h"
#include "link/BackupStore.h"
#include "platform/gui/Menu.h"

namespace {

using namespace dlgtest;

// Everything the dialog showed while it was open, one entry per change.
struct Observed {
    int result = 0;
    std::vector<Shown> shown;
    long long okClickedMs = -1;
    long long closedMs = -1;

    // The distinct texts, in the order they first appeared, that start with prefix.
    std::vector<std::string> Texts(const std::string& prefix) const {
        std::vector<std::string> texts;
        for (const auto& s : shown)
            if (s.status.rfind(prefix, 0) == 0 && (texts.empty() || texts.back() != s.status))
                texts.push_back(s.status);
        return texts;
    }
    std::vector<std::string> Panes() const {
        std::vector<std::string> panes;
        for (const auto& s : shown)
            if (panes.empty() || panes.back() != s.pane) panes.push_back(s.pane);
        return panes;
    }
};

// Opens the dialog, presses OK at once, and records what it shows until it closes. `step`
// runs on every tick after OK with the dialog and what it shows; it returns false when it has
// nothing more to do.
using Step = std::function<bool(CTransferDlg&, const Shown&)>;

Observed RunTransfer(App& app, CTransferDlg& dlg, const Step& step = {}, int limitMs = 60000 * kTimeScale) {
    Observed seen;
    bool stepping = true;
    const auto start = Clock::now();
    seen.result = RunModal(
        dlg,
        [&](long long ms) {
            Shown now;
            now.status = dlg.GetDlgItemText(IDC_STATUS);
            now.bar = dlg.m_progress.GetPos();
            now.okEnabled = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
            now.pane = app.PortPane();
            now.ms = ms;
            if (seen.okClickedMs < 0) {
                seen.okClickedMs = ms;
                Click(dlg, IDOK);
                return true;
            }
            const Shown& last = seen.shown.empty() ? Shown{} : seen.shown.back();
            if (seen.shown.empty() || now.status != last.status || now.bar != last.bar ||
                now.okEnabled != last.okEnabled || now.pane != last.pane)
                seen.shown.push_back(now);
            if (stepping && step) stepping = step(dlg, now);
            return true;
        },
        limitMs);
    seen.closedMs = MsSince(start);
    return seen;
}

Observed RunTransfer(App& app, int isRead, const Step& step = {}, int limitMs = 60000 * kTimeScale) {
    CTransferDlg dlg;
    dlg.isRead = isRead;
    Observed seen = RunTransfer(app, dlg, step, limitMs);
    EXPECT_FALSE(dlg.IsWorkerRunning());
    return seen;
}

// "Reading 37%" -> 37; -1 for any other text.
int Percent(const std::string& text, const std::string& prompt) {
    int n = -1;
    char tail = 0;
    if (text.rfind(prompt + " ", 0) != 0) return -1;
    if (std::sscanf(text.c_str() + prompt.size(), " %d%c", &n, &tail) != 2 || tail != '%') return -1;
    return text == prompt + " " + std::to_string(n) + "%" ? n : -1;
}

// Every percentage shown is formatted exactly, the bar stands at its share of 1024, and neither
// goes back.
void ExpectProgressShownConsistently(const Observed& seen, const std::string& prompt) {
    int last = -1, count = 0;
    for (const auto& s : seen.shown) {
        const int n = Percent(s.status, prompt);
        if (n < 0) continue;
        ++count;
        EXPECT_EQ(s.bar, n * 1024 / 100) << s.status;
        EXPECT_GE(n, last) << s.status;
        last = n;
    }
    EXPECT_GT(count, 10) << "too few percentages were shown";
}

std::vector<BYTE> RadioArea(const std::vector<BYTE>& image) {
    return std::vector<BYTE>(image.begin(), image.begin() + kRadioAreaSize);
}

void ExpectSameBytes(const std::vector<BYTE>& expected, const std::vector<BYTE>& actual,
                     const char* what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (diff.first == expected.end()) return;
    const std::size_t at = diff.first - expected.begin();
    std::string detail;
    char hex[8];
    for (std::size_t i = at; i < std::min(expected.size(), at + 8); ++i) {
        std::snprintf(hex, sizeof hex, " %02X/%02X", expected[i], actual[i]);
        detail += hex;
    }
    ADD_FAILURE() << what << ": first difference at offset 0x" << std::hex << at
                  << " (expected/actual:" << detail << ")";
}

class TransferDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app_.Ok()); }

    // A new document, with every view showing it.
    void ResetDocument() {
        SkipClearFlag() = true;
        ASSERT_TRUE(app_.Doc()->OnNewDocument());
        app_.Doc()->ReloadFromImage();
    }

    // Fills the document's part outside the radio area with a pattern of its own.
    void MarkOutsideRadioArea() {
        for (int i = kRadioAreaSize; i < kTransferImageSize; ++i)
            app_.Doc()->GetImage()[i] = BYTE(0x5A ^ i);
    }

    App app_;
};

TEST_F(TransferDlgTest, ReadReplacesOnlyTheRadioAreaAndShowsTheChannels) {
    struct Case {
        bool modified;
        std::string path;
    };
    for (const Case& c : {Case{false, ""}, Case{true, "/nonexistent/radio.qmd"}}) {
        SCOPED_TRACE(c.modified ? "modified document with a file name" : "new document");
        ResetDocument();
        RadioSim& radio = app_.AddRadio(1);
        const std::vector<BYTE> radioImage = RadioImage();
        radio.SetMemory(radioImage.data(), radioImage.size());
        MarkOutsideRadioArea();
        if (!c.path.empty()) app_.Doc()->SetPathName(c.path);
        app_.Doc()->SetModifiedFlag(c.modified);
        const std::string pathBefore = app_.Doc()->GetPathName();
        const std::vector<BYTE> before = app_.Image();
        ASSERT_EQ(app_.View()->m_Grid.GetCellText(1, 1), "");

        const Observed seen = RunTransfer(app_, 1);

        EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
        const std::vector<BYTE> after = app_.Image();
        ExpectSameBytes(radioImage, RadioArea(after), "radio area");
        ExpectSameBytes(std::vector<BYTE>(before.begin() + kRadioAreaSize, before.end()),
                        std::vector<BYTE>(after.begin() + kRadioAreaSize, after.end()),
                        "bytes from 0x3E0 on");
        EXPECT_EQ(app_.Doc()->GetPathName(), pathBefore);
        EXPECT_EQ(app_.Doc()->IsModified(), c.modified);
        // The view was refreshed from the new image, band limits included.
        const CGridCtrl& grid = app_.View()->m_Grid;
        EXPECT_EQ(grid.GetCellText(1, 1), "446.00625");
        EXPECT_EQ(grid.GetCellText(1, 4), "67.0");
        EXPECT_EQ(grid.GetCellText(2, 3), "434.50000");
        EXPECT_EQ(grid.GetCellText(5, 2), "D023N");
        EXPECT_EQ(grid.GetCellText(3, 1), "");
        EXPECT_EQ(app_.Doc()->GetUpperLimit(), 47000000);
        EXPECT_FALSE(app_.Port().IsOpen());

        ASSERT_FALSE(seen.shown.empty());
        EXPECT_EQ(seen.shown.front().status, "Reading");
        for (const auto& s : seen.shown) EXPECT_FALSE(s.okEnabled) << "at " << s.ms << " ms";
        ExpectProgressShownConsistently(seen, "Reading");
        // Without a search the pane is left alone.
        for (const auto& s : seen.shown) EXPECT_EQ(s.pane, "COM1");
    }
}

TEST_F(TransferDlgTest, FailedReadKeepsTheDocumentAndOkStartsAFreshRunFromTheFirstBlock) {
    SimFaults faults;
    faults.shortReadAtBlock = 10;
    faults.shortReadCount = 3;  // the first run gives up on block 10; the second gets it
    RadioSim& radio = app_.AddRadio(1, faults);
    const std::vector<BYTE> radioImage = RadioImage();
    radio.SetMemory(radioImage.data(), radioImage.size());
    MarkOutsideRadioArea();
    const std::vector<BYTE> before = app_.Image();

    enum { FirstRun, Failed, SecondRun } phase = FirstRun;
    std::size_t requestsBeforeRetry = 0;
    CTransferDlg dlg;
    dlg.isRead = 1;
    const Observed seen = RunTransfer(app_, dlg, [&](CTransferDlg& d, const Shown& now) {
        if (phase == FirstRun && now.status == "Read failed") {
            phase = Failed;
            EXPECT_TRUE(now.okEnabled);
            EXPECT_FALSE(app_.Port().IsOpen());
            EXPECT_FALSE(d.IsWorkerRunning());
            ExpectSameBytes(before, app_.Image(), "document after the failed read");
            // The buffer holds the nine blocks that came in; they must not reach the document.
            ExpectSameBytes(std::vector<BYTE>(radioImage.begin(), radioImage.begin() + 72),
                            std::vector<BYTE>(d.TransferBuffer(), d.TransferBuffer() + 72),
                            "blocks read before the failure");
            // A change made now must be in the next run's snapshot.
            app_.Doc()->GetImage()[0x3E0] = 0x77;
            requestsBeforeRetry = radio.Events().size();
            Click(d, IDOK);
            phase = SecondRun;
            return true;
        }
        if (phase == SecondRun) {
            EXPECT_FALSE(now.okEnabled) << now.status;
        }
        return true;
    });

    ASSERT_EQ(phase, SecondRun);
    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    ExpectSameBytes(radioImage, RadioArea(app_.Image()), "radio area after the second run");
    EXPECT_EQ(app_.Doc()->GetImage()[0x3E0], 0x77);
    std::vector<int> addresses;
    const auto events = radio.Events();
    for (std::size_t i = requestsBeforeRetry; i < events.size(); ++i)
        if (events[i].kind == SimEvent::ReadRequest) addresses.push_back(events[i].address);
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.front(), 0);
    EXPECT_EQ(addresses.back(), 0x3D8);
}

TEST_F(TransferDlgTest, WriteSendsTheSnapshotAndStampsTheIdentityIntoTheDocument) {
    RadioSim& radio = app_.AddRadio(1);
    const std::vector<BYTE> old(kRadioAreaSize, 0x00);
    radio.SetMemory(old.data(), old.size());
    const std::vector<BYTE> image = RadioImage();
    std::copy(image.begin(), image.end(), app_.Doc()->GetImage());
    std::fill_n(app_.Doc()->GetImage() + CRadvexDoc::kIdentityOffset, 8, BYTE(0x11));
    app_.Doc()->SetModifiedFlag(false);
    const std::vector<BYTE> snapshot = app_.Image();

    const Observed seen = RunTransfer(app_, 0);

    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    ExpectSameBytes(RadioArea(snapshot), radio.Memory(), "radio after the write");
    const BYTE stamp[8] = {0x00, 0x00, 0xF4, 0x30, 0x35, 0x31, 0x37, 0x51};
    EXPECT_TRUE(std::equal(stamp, stamp + 8, app_.Doc()->GetImage() + CRadvexDoc::kIdentityOffset));
    EXPECT_FALSE(app_.Doc()->IsModified());
    EXPECT_FALSE(app_.Port().IsOpen());
    ExpectProgressShownConsistently(seen, "Writing");
    // The last block is done a second before the dialog closes; 100 % stands meanwhile.
    const auto full = std::find_if(seen.shown.begin(), seen.shown.end(),
                                   [](const Shown& s) { return s.status == "Writing 100%"; });
    ASSERT_NE(full, seen.shown.end());
    EXPECT_EQ(full->bar, 1024);
    EXPECT_GE(seen.closedMs - full->ms, 900);
}

// A block refused, or the line dropped, in the middle of the write: the radio holds the new
// blocks before the failing one and the old ones from it on. Beside the failure line a message
// says the radio is half-programmed and names the backup that restores it, or says there is
// none.
TEST_F(TransferDlgTest, AWriteThatFailsPartwaySaysTheRadioIsHalfProgrammedAndNamesTheBackup) {
    SimFaults refused;
    refused.refuseWriteAtBlock = 10;
    SimFaults dropped;
    dropped.hangUpAfterBlock = 9;
    dropped.faultsFromSession = 2;  // the write's session, not the backup's
    const struct {
        const char* name;
        SimFaults faults;
        bool backup;
    } cases[] = {
        {"block 10 refused, without a backup", refused, false},
        {"line dropped after block 9, with a backup", dropped, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app_.desktop.boxes.clear();
        ASSERT_TRUE(platform::WritePrivateProfileString("setup", "backup", c.backup ? "1" : "0",
                                                        app_.SettingPath()));
        RadioSim& radio = app_.AddRadio(1, c.faults);
        const std::vector<BYTE> old(kRadioAreaSize, 0xC3);
        radio.SetMemory(old.data(), old.size());
        const std::vector<BYTE> image = RadioImage();
        std::copy(image.begin(), image.end(), app_.Doc()->GetImage());

        bool failed = false;
        std::size_t boxesAtFailure = 0;
        const Observed seen = RunTransfer(app_, 0, [&](CTransferDlg& d, const Shown& now) {
            if (now.status != "Write failed") return true;
            failed = true;
            boxesAtFailure = app_.desktop.boxes.size();
            EXPECT_TRUE(now.okEnabled);
            EXPECT_FALSE(app_.Port().IsOpen());
            Click(d, IDCANCEL);
            return false;
        });

        ASSERT_TRUE(failed);
        EXPECT_EQ(seen.result, IDCANCEL);
        // One message, shown with the failure line, and none more on leaving.
        EXPECT_EQ(boxesAtFailure, 1u);
        const auto backups = ListBackups(app_.BackupFolder());
        ASSERT_EQ(backups.size(), c.backup ? 1u : 0u);
        std::vector<std::string> texts;
        for (const auto& box : app_.desktop.boxes) texts.push_back(box.text);
        EXPECT_EQ(texts,
                  std::vector<std::string>{c.backup ? "Half written\n\nRestore with:\n" + backups[0]
                                                    : "Half written\n\nNo backup"});
        const std::vector<BYTE> held = radio.Memory();
        ExpectSameBytes(std::vector<BYTE>(image.begin(), image.begin() + 72),
                        std::vector<BYTE>(held.begin(), held.begin() + 72), "blocks 1 to 9");
        ExpectSameBytes(std::vector<BYTE>(old.begin() + 72, old.end()),
                        std::vector<BYTE>(held.begin() + 72, held.end()), "blocks 10 on");
        if (c.backup) {
            const std::string file = ScratchDir::Read(backups[0]);
            ASSERT_EQ(file.size(), 48u + kTransferImageSize);
            ExpectSameBytes(
                old, std::vector<BYTE>(file.begin() + 48, file.begin() + 48 + kRadioAreaSize),
                "the backup named");
            std::filesystem::remove(backups[0]);
        }
    }
}

TEST_F(TransferDlgTest, ConnectionAndTypeErrorsShowTheirMessageAndClose) {
    struct Case {
        const char* name;
        SimFaults faults;
        std::string text;
        int connectRequests;
    };
    SimFaults silent;
    silent.silent = true;
    SimFaults shortId;
    shortId.identificationSize = 5;
    SimFaults noId;
    noId.identificationSize = 0;
    const Case cases[] = {
        {"no radio", silent, "No answer", 10},
        {"five identification bytes", shortId, "Wrong type", 1},
        {"no identification", noId, "No answer", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.desktop.Clear();
        RadioSim& radio = app_.AddRadio(1, c.faults);
        MarkOutsideRadioArea();
        const std::vector<BYTE> before = app_.Image();
        Clock::time_point boxAt{};
        app_.desktop.onMessageBox = [&](const FakeDesktop::Box&) {
            boxAt = Clock::now();
            return 0;
        };

        const Observed seen = RunTransfer(app_, 1);

        EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
        ASSERT_EQ(app_.desktop.boxes.size(), 1u);
        const auto& box = app_.desktop.boxes.front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Error caption");
        EXPECT_EQ(box.type, unsigned(MB_OK | MB_ICONERROR));
        ExpectSameBytes(before, app_.Image(), "document");
        EXPECT_FALSE(app_.Port().IsOpen());
        const auto events = radio.Events();
        std::vector<Clock::time_point> requests;
        for (const auto& e : events)
            if (e.kind == SimEvent::ConnectRequest) requests.push_back(e.when);
        EXPECT_EQ(int(requests.size()), c.connectRequests);
        // The message follows the last attempt's 50 ms wait and one timer tick.
        if (!requests.empty()) {
            EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(boxAt - requests.back())
                          .count(),
                      700 * kTimeScale);
        }
        app_.desktop.onMessageBox = nullptr;
    }
}

TEST(TransferDlgSearchTest, SearchShowsGrowingDotsAndThePaneFollowsEachPortThatOpens) {
    struct Case {
        const char* name;
        int com;
        std::vector<int> silentPorts;
        int radioPort;
        std::vector<std::string> texts;
        std::vector<std::string> panes;
    };
    const Case cases[] = {
        // COM2 has no device: it costs nothing and never shows.
        {"radio on COM4", 1, {1, 3}, 4,
         {"Searching.", "Searching...", "Searching...."}, {"COM1", "COM3", "COM4"}},
        // The dots start again at port 16.
        {"radio on COM17", 16, {16}, 17, {"Searching", "Searching."}, {"COM16", "COM17"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app("com=" + std::to_string(c.com) + "\nsearchcom=1\n");
        ASSERT_TRUE(app.Ok());
        SimFaults silent;
        silent.silent = true;
        for (int port : c.silentPorts) app.AddRadio(port, silent);
        app.AddRadio(c.radioPort);
        ASSERT_EQ(app.PortPane(), "COM" + std::to_string(c.com));

        // Once blocks come in, the search is over; the rest of the read adds nothing here.
        const Observed seen = RunTransfer(app, 1, [&](CTransferDlg& d, const Shown& now) {
            if (Percent(now.status, "Reading") < 0) return true;
            Click(d, IDCANCEL);
            return false;
        });

        EXPECT_EQ(seen.result, IDCANCEL);
        EXPECT_EQ(seen.Texts("Searching"), c.texts);
        EXPECT_EQ(seen.Panes(), c.panes);
        EXPECT_EQ(app.PortPane(), "COM" + std::to_string(c.radioPort));
        EXPECT_EQ(app.Setup("com"), std::to_string(c.radioPort));
    }
}

TEST_F(TransferDlgTest, LeavingDuringAReadClosesAtOnceAndKeepsTheDocument) {
    enum How { CancelButton, EscapeKey, CloseBox };
    struct Case {
        const char* name;
        How how;
    };
    // At the radio's real pace, so that blocks are in the buffer when the user leaves.
    RadioSim& radio = app_.AddRadio(1, {}, 1042);
    const std::vector<BYTE> radioImage = RadioImage();
    radio.SetMemory(radioImage.data(), radioImage.size());
    MarkOutsideRadioArea();
    const std::vector<BYTE> before = app_.Image();
    const int threadsBefore = SettledThreadCount();

    for (const Case& c : {Case{"Cancel", CancelButton}, Case{"Escape", EscapeKey},
                          Case{"close box", CloseBox}}) {
        SCOPED_TRACE(c.name);
        CTransferDlg dlg;
        dlg.isRead = 1;
        long long leftAt = -1;
        const Observed seen = RunTransfer(app_, dlg, [&](CTransferDlg& d, const Shown& now) {
            if (Percent(now.status, "Reading") < 5) return true;
            leftAt = now.ms;
            switch (c.how) {
                case CancelButton: Click(d, IDCANCEL); break;
                case EscapeKey: QTest::keyClick(d.Widget(), Qt::Key_Escape); break;
                case CloseBox: d.Widget()->close(); break;
            }
            return false;
        });

        ASSERT_GE(leftAt, 0);
        EXPECT_EQ(seen.result, IDCANCEL);
        // The worker stops at its next look at `cancel`: well within one wait.
        EXPECT_LT(seen.closedMs - leftAt, 400 * kTimeScale);
        EXPECT_FALSE(dlg.IsWorkerRunning());
        EXPECT_FALSE(app_.Port().IsOpen());
        ExpectSameBytes(before, app_.Image(), "document");
        ExpectSameBytes(std::vector<BYTE>(radioImage.begin(), radioImage.begin() + 32),
                        std::vector<BYTE>(dlg.TransferBuffer(), dlg.TransferBuffer() + 32),
                        "blocks in the buffer");
        EXPECT_LE(ThreadCountAfterJoins(threadsBefore), threadsBefore) << "a thread was left behind";
    }
}

// A second OK while a run is going must not start another worker on the same buffer and port.
class ProbeTransferDlg : public CTransferDlg {
public:
    using CTransferDlg::OnOK;
};

TEST_F(TransferDlgTest, OkDuringARunIsIgnored) {
    RadioSim& radio = app_.AddRadio(1);
    const std::vector<BYTE> radioImage = RadioImage();
    radio.SetMemory(radioImage.data(), radioImage.size());
    ProbeTransferDlg dlg;
    dlg.isRead = 1;
    int presses = 0;
    const Observed seen = RunTransfer(app_, dlg, [&](CTransferDlg&, const Shown& now) {
        if (now.status == "Reading" || Percent(now.status, "Reading") == 30) {
            dlg.OnOK();
            ++presses;
        }
        return presses < 20;
    });
    EXPECT_GT(presses, 1);
    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    EXPECT_EQ(radio.CountEvents(SimEvent::Identify), 1);
    ExpectSameBytes(radioImage, RadioArea(app_.Image()), "radio area");
}

TEST_F(TransferDlgTest, TypeQuestionGoesOnWithOkAndEndsWithCancel) {
    struct Case {
        int answer;
        bool read;
    };
    for (const Case& c : {Case{IDOK, true}, Case{IDCANCEL, false}}) {
        SCOPED_TRACE(c.answer == IDOK ? "OK" : "Cancel");
        app_.desktop.Clear();
        app_.desktop.answers = {c.answer};
        SimFaults faults;
        faults.ackConnectFrom = 4;  // some connect attempts go by before the radio answers
        RadioSim& radio = app_.AddRadio(1, faults);
        const std::vector<BYTE> radioImage = RadioImage();
        radio.SetMemory(radioImage.data(), radioImage.size());
        MarkOutsideRadioArea();
        const std::vector<BYTE> before = app_.Image();
        bool asked = false;

        const Observed seen = RunTransfer(app_, 1, [&](CTransferDlg&, const Shown& now) {
            if (now.status != "Reading" || now.ms < 30) return true;
            // No worker asks this yet; the dialog must answer it all the same.
            g_transferInfo.status.store(XS_CONFIRM_TYPE);
            asked = true;
            return false;
        });

        ASSERT_TRUE(asked);
        EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
        ASSERT_GE(app_.desktop.boxes.size(), 1u);
        const auto& box = app_.desktop.boxes.front();
        EXPECT_EQ(box.text, "Other type?");
        EXPECT_EQ(box.caption, "Confirm");
        EXPECT_EQ(box.type, unsigned(MB_OKCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(app_.desktop.boxes.size(), 1u);
        if (c.read) {
            ExpectSameBytes(radioImage, RadioArea(app_.Image()), "radio area");
        } else {
            ExpectSameBytes(before, app_.Image(), "document");
            EXPECT_EQ(g_transferInfo.status.load(), XS_TYPE_ERROR);
            EXPECT_LT(seen.closedMs - seen.okClickedMs, 1500 * kTimeScale);
        }
        EXPECT_FALSE(app_.Port().IsOpen());
    }
}

TEST_F(TransferDlgTest, FinalStatusArrivingWhileTheTypeQuestionIsOpenIsNotLost) {
    SimFaults silent;
    silent.silent = true;
    app_.AddRadio(1, silent);
    bool asked = false;
    app_.desktop.onMessageBox = [](const FakeDesktop::Box& box) {
        if (box.text != "Other type?") return 0;
        // The user is slow: the worker gives up before the answer comes.
        const auto until = Clock::now() + std::chrono::seconds(5 * kTimeScale);
        while (g_transferInfo.status.load() != XS_PORT_ERROR && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return int(IDOK);
    };

    const Observed seen = RunTransfer(
        app_, 1,
        [&](CTransferDlg&, const Shown& now) {
            if (now.status != "Reading") return true;
            g_transferInfo.status.store(XS_CONFIRM_TYPE);
            asked = true;
            return false;
        },
        10000 * kTimeScale);

    ASSERT_TRUE(asked);
    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    ASSERT_EQ(app_.desktop.boxes.size(), 2u);
    EXPECT_EQ(app_.desktop.boxes[1].text, "No answer");
    EXPECT_FALSE(app_.Port().IsOpen());
}

TEST_F(TransferDlgTest, OpensWithTheCaptionOfItsModeAndTheLanguageFileText) {
    for (int isRead : {1, 0}) {
        CTransferDlg dlg;
        dlg.isRead = isRead;
        std::string caption, status;
        int bar = -1;
        bool okEnabled = false;
        RunModal(dlg, [&](long long) {
            caption = dlg.GetWindowText();
            status = dlg.GetDlgItemText(IDC_STATUS);
            bar = dlg.m_progress.GetPos();
            okEnabled = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
            Click(dlg, IDCANCEL);
            return false;
        });
        EXPECT_EQ(caption, isRead ? "Read caption" : "Write caption");
        EXPECT_EQ(status, "Press OK");
        EXPECT_EQ(bar, 0);
        EXPECT_TRUE(okEnabled);
        EXPECT_FALSE(dlg.IsWorkerRunning());
    }
}

// ---- writing with a backup before and a check after ------------------------------------------

// The index of the first text shown that starts with prefix; -1 when none did.
int FirstShown(const Observed& seen, const std::string& prefix) {
    for (std::size_t i = 0; i < seen.shown.size(); ++i)
        if (seen.shown[i].status.rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

TEST(TransferDlgSafeWriteTest, ShowsEachStageKeepsTheBackupAndNamesWhatTheRadioGotWrong) {
    // No backup or verify key: both are on.
    App app("com=1\nsearchcom=0\n");
    ASSERT_TRUE(app.Ok());
    SimFaults faults;
    faults.corruptWriteBlock = 11;  // channel 5 ...
    faults.corruptWriteByte = 4;    // ... its transmit frequency
    RadioSim& radio = app.AddRadio(1, faults);
    const std::vector<BYTE> old(kRadioAreaSize, 0x3C);
    radio.SetMemory(old.data(), old.size());
    const std::vector<BYTE> image = RadioImage();
    std::copy(image.begin(), image.end(), app.Doc()->GetImage());
    app.Doc()->SetModifiedFlag(false);
    const std::vector<BYTE> before = app.Image();

    bool okAfterFailure = false;
    const Observed seen = RunTransfer(app, 0, [&](CTransferDlg& d, const Shown& now) {
        if (now.status != "Check failed") return true;
        okAfterFailure = now.okEnabled;
        Click(d, IDCANCEL);
        return false;
    });

    // The three stages in order, each with its own percentages and its bar from the start.
    const int backingUp = FirstShown(seen, "Backing up");
    const int writing = FirstShown(seen, "Writing");
    const int checking = FirstShown(seen, "Checking");
    ASSERT_GE(backingUp, 0);
    EXPECT_LT(backingUp, writing);
    EXPECT_LT(writing, checking);
    EXPECT_EQ(seen.shown[static_cast<std::size_t>(writing)].bar, 0);
    EXPECT_EQ(seen.shown[static_cast<std::size_t>(checking)].bar, 0);
    ExpectProgressShownConsistently(seen, "Checking");

    // The difference is a failure of its own, named as the channel table names it.
    ASSERT_EQ(app.desktop.boxes.size(), 1u);
    EXPECT_EQ(app.desktop.boxes[0].text, "Radio differs:\nChannel 5: TX");
    EXPECT_TRUE(okAfterFailure);
    EXPECT_FALSE(app.Port().IsOpen());
    ExpectSameBytes(before, app.Image(), "document");

    // The backup holds what the radio held before the write.
    const auto backups = ListBackups(app.BackupFolder());
    ASSERT_EQ(backups.size(), 1u);
    const std::string file = ScratchDir::Read(backups[0]);
    ASSERT_EQ(file.size(), 48u + kTransferImageSize);
    ExpectSameBytes(old, std::vector<BYTE>(file.begin() + 48, file.begin() + 48 + kRadioAreaSize),
                    "backup");
}

TEST(TransferDlgSafeWriteTest, SettingMenuSwitchesAreStoredOnlyWhenChangedAndSkipTheirStages) {
    App app("com=1\nsearchcom=0\n");
    ASSERT_TRUE(app.Ok());
    CMenu* menu = app.Frame()->GetMenu();
    ASSERT_NE(menu, nullptr);
    auto checked = [&](UINT id) { return (menu->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    auto command = [&](UINT id) { app.Frame()->SendMessage(WM_COMMAND, id, 0); };

    EXPECT_TRUE(checked(ID_SETTING_BACKUP));
    EXPECT_TRUE(checked(ID_SETTING_VERIFY));
    EXPECT_EQ(app.Setup("backup"), "<missing>");
    command(ID_SETTING_BACKUP);
    EXPECT_FALSE(checked(ID_SETTING_BACKUP));
    EXPECT_TRUE(checked(ID_SETTING_VERIFY));
    EXPECT_EQ(app.Setup("backup"), "0");
    EXPECT_EQ(app.Setup("verify"), "<missing>");
    command(ID_SETTING_VERIFY);
    EXPECT_EQ(app.Setup("verify"), "0");

    // Both off: the write is the one session it always was.
    RadioSim& radio = app.AddRadio(1);
    const Observed seen = RunTransfer(app, 0);
    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    EXPECT_EQ(radio.CountEvents(SimEvent::Identify), 1);
    EXPECT_EQ(FirstShown(seen, "Backing up"), -1);
    EXPECT_EQ(FirstShown(seen, "Checking"), -1);
    EXPECT_TRUE(ListBackups(app.BackupFolder()).empty());

    command(ID_SETTING_BACKUP);
    EXPECT_TRUE(checked(ID_SETTING_BACKUP));
    EXPECT_EQ(app.Setup("backup"), "1");
}

TEST(TransferDlgSafeWriteTest, OpenBackupStartsInTheBackupsFolderAndOpensTheFile) {
    App app;
    ASSERT_TRUE(app.Ok());
    std::vector<BYTE> image(kTransferImageSize, 0xFF);
    const std::vector<BYTE> radioArea = RadioImage();
    std::copy(radioArea.begin(), radioArea.end(), image.begin());
    std::string path;
    ASSERT_EQ(SaveBackup(app.BackupFolder(), image.data(), std::time(nullptr), path), 0);

    app.desktop.openAnswers.push_back(path);
    app.Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN_BACKUP, 0);

    ASSERT_EQ(app.desktop.fileDialogs.size(), 1u);
    EXPECT_EQ(app.desktop.fileDialogs[0].suggestedPath, app.BackupFolder());
    EXPECT_EQ(app.Doc()->GetPathName(), path);
    ExpectSameBytes(radioArea, RadioArea(app.Image()), "document after opening the backup");
}

// 100 backups made while the clock was a year ahead, so every one of them looks newer than the
// backup of this write, by name and by file time alike: the write's own backup is kept all the
// same, and the one pruned is the one made first.
TEST(TransferDlgSafeWriteTest, AWriteKeepsItsOwnBackupWhateverTheOtherBackupsSay) {
    App app("com=1\nsearchcom=0\nbackup=1\nverify=0\n");
    ASSERT_TRUE(app.Ok());
    namespace fs = std::filesystem;
    fs::create_directories(app.BackupFolder());
    std::vector<std::string> others;
    const auto yearAhead = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365);
    for (int i = 0; i < 100; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2027-12-13_10-%02d-%02d.qmd", i / 60, i % 60);
        others.push_back(app.BackupFolder() + "/" + name);
        std::ofstream(others.back()) << "an older backup";
        fs::last_write_time(others.back(), yearAhead + std::chrono::minutes(i));
    }
    RadioSim& radio = app.AddRadio(1);
    const std::vector<BYTE> old(kRadioAreaSize, 0x3C);
    radio.SetMemory(old.data(), old.size());
    const std::vector<BYTE> image = RadioImage();
    std::copy(image.begin(), image.end(), app.Doc()->GetImage());

    const Observed seen = RunTransfer(app, 0);

    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    EXPECT_TRUE(app.desktop.boxes.empty());
    ExpectSameBytes(RadioArea(image), radio.Memory(), "radio after the write");
    const auto backups = ListBackups(app.BackupFolder());
    EXPECT_EQ(backups.size(), kBackupsKept);
    std::vector<std::string> added;
    for (const auto& path : backups)
        if (std::find(others.begin(), others.end(), path) == others.end()) added.push_back(path);
    ASSERT_EQ(added.size(), 1u) << "the backup of this write was pruned";
    const std::string file = ScratchDir::Read(added[0]);
    ASSERT_EQ(file.size(), 48u + kTransferImageSize);
    ExpectSameBytes(old, std::vector<BYTE>(file.begin() + 48, file.begin() + 48 + kRadioAreaSize),
                    "backup");
    EXPECT_FALSE(fs::exists(others.front())) << "made first, kept";
    EXPECT_TRUE(fs::exists(others.back()));
}

// Someone changes the backup while the write connects: the write does not begin, the radio
// keeps what it held, and the message names the backup that no longer holds it.
TEST(TransferDlgSafeWriteTest, AWriteGoesAheadOnlyWhileItsBackupIsWhole) {
    App app("com=1\nsearchcom=0\nbackup=1\nverify=0\n");
    ASSERT_TRUE(app.Ok());
    // The write's session takes a second to connect (ignored connect requests), so the
    // change comes well before the first block is due.
    SimFaults faults;
    faults.faultsFromSession = 2;
    faults.ackConnectFrom = 8;
    RadioSim& radio = app.AddRadio(1, faults);
    const std::vector<BYTE> old(kRadioAreaSize, 0x3C);
    radio.SetMemory(old.data(), old.size());
    const std::vector<BYTE> image = RadioImage();
    std::copy(image.begin(), image.end(), app.Doc()->GetImage());

    std::string changed;
    int framesAtChange = -1;
    const Observed seen = RunTransfer(app, 0, [&](CTransferDlg&, const Shown&) {
        const auto backups = ListBackups(app.BackupFolder());
        if (backups.empty()) return true;
        changed = backups[0];
        framesAtChange = radio.CountEvents(SimEvent::WriteFrame);
        std::fstream file(changed, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(48 + 0x50);
        file.put(static_cast<char>(0x3C ^ 0xFF));
        return false;
    });

    ASSERT_FALSE(changed.empty());
    ASSERT_EQ(framesAtChange, 0) << "the test changed the backup too late";
    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    ASSERT_EQ(app.desktop.boxes.size(), 1u);
    EXPECT_EQ(app.desktop.boxes[0].text, "Backup lost\n" + changed);
    EXPECT_EQ(radio.CountEvents(SimEvent::WriteFrame), 0);
    ExpectSameBytes(old, radio.Memory(), "radio");
    EXPECT_FALSE(app.Port().IsOpen());
}

// A backups folder that cannot take the backup is reported before the port is opened: the
// radio hears nothing, and the document is left as it was.
TEST(TransferDlgSafeWriteTest, ABackupsFolderThatTakesNoFilesIsFoundBeforeThePortIsOpened) {
    App app("com=1\nsearchcom=0\nbackup=1\nverify=1\n");
    ASSERT_TRUE(app.Ok());
    // $XDG_DATA_HOME is a file: the backups folder beneath it cannot be made.
    const std::string data = app.BackupFolder().substr(
        0, app.BackupFolder().size() - std::string("/radvex/backups").size());
    std::filesystem::remove_all(data);
    std::ofstream(data) << "a file where the folder should be";
    RadioSim& radio = app.AddRadio(1);
    const std::vector<BYTE> before = app.Image();

    const Observed seen = RunTransfer(app, 0);

    EXPECT_EQ(seen.result, CTransferDlg::kRunEnded);
    ASSERT_EQ(app.desktop.boxes.size(), 1u);
    EXPECT_EQ(app.desktop.boxes[0].text,
              "Backup not saved\n" + app.BackupFolder() + ": " + std::strerror(ENOTDIR));
    EXPECT_EQ(radio.CountEvents(SimEvent::ConnectRequest), 0);
    EXPECT_FALSE(app.Port().IsOpen());
    ExpectSameBytes(before, app.Image(), "document");
}

// While a run is going, Enter and Space press nothing, whichever button has the focus; once a
// block has failed, the text asks for OK and Enter is OK again.
TEST_F(TransferDlgTest, EnterAndSpaceDuringARunDoNothingAndEnterAfterAFailureIsOk) {
    SimFaults faults;
    faults.shortReadAtBlock = 4;
    RadioSim& radio = app_.AddRadio(1, faults);
    const std::vector<BYTE> radioImage = RadioImage();
    radio.SetMemory(radioImage.data(), radioImage.size());

    int keysDuringRun = 0;
    bool failedOnce = false, restarted = false;
    const Observed seen = RunTransfer(app_, 1, [&](CTransferDlg& d, const Shown& now) {
        QWidget* focus = d.Widget()->focusWidget();
        if (!focus) focus = d.Widget();
        if (!failedOnce) {
            if (now.status == "Read failed") {
                failedOnce = true;
                EXPECT_TRUE(now.okEnabled);
                QTest::keyClick(focus, Qt::Key_Return);
                return true;
            }
            EXPECT_TRUE(d.IsWorkerRunning()) << "the run ended under a key";
            QTest::keyClick(focus, keysDuringRun % 2 ? Qt::Key_Space : Qt::Key_Return);
            ++keysDuringRun;
            return true;
        }
        // Enter after the failure started a fresh run.
        if (!now.okEnabled && d.IsWorkerRunning()) {
            restarted = true;
            Click(d, IDCANCEL);
            return false;
        }
        return true;
    });

    EXPECT_GT(keysDuringRun, 10);
    EXPECT_TRUE(failedOnce);
    EXPECT_TRUE(restarted) << "Enter after the failure did not press OK";
    EXPECT_EQ(seen.result, IDCANCEL);
}

// Leaving a write on purpose says what the radio holds now, stage by stage: untouched during
// the backup (nothing to say), part of the new data during the write, not checked after it.
TEST_F(TransferDlgTest, CancellingAWriteSaysWhatTheRadioNowHolds) {
    enum How { CancelButton, EscapeKey, CloseBox };
    const struct {
        const char* name;
        const char* backup;
        const char* stage;  // left once this stage shows 5 %
        How how;
        std::vector<std::string> boxes;
    } cases[] = {
        {"during the backup", "1", "Backing up", CancelButton, {}},
        {"during the write", "0", "Writing", EscapeKey, {"Part written\n\nNo backup"}},
        {"during the check", "0", "Checking", CloseBox, {"Not checked\n\nNo backup"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app_.desktop.boxes.clear();
        ASSERT_TRUE(platform::WritePrivateProfileString("setup", "backup", c.backup, app_.SettingPath()));
        ASSERT_TRUE(platform::WritePrivateProfileString("setup", "verify", "1", app_.SettingPath()));
        RadioSim& radio = app_.AddRadio(1);
        const std::vector<BYTE> old(kRadioAreaSize, 0x77);
        radio.SetMemory(old.data(), old.size());

        const Observed seen = RunTransfer(app_, 0, [&](CTransferDlg& d, const Shown& now) {
            if (Percent(now.status, c.stage) < 5) return true;
            switch (c.how) {
                case CancelButton: Click(d, IDCANCEL); break;
                case EscapeKey: QTest::keyClick(d.Widget(), Qt::Key_Escape); break;
                case CloseBox: d.Widget()->close(); break;
            }
            return false;
        });

        EXPECT_EQ(seen.result, IDCANCEL);
        std::vector<std::string> texts;
        for (const auto& box : app_.desktop.boxes) texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_FALSE(app_.Port().IsOpen());
        if (std::string(c.stage) == "Backing up") {
            EXPECT_EQ(radio.CountEvents(SimEvent::WriteFrame), 0);
            EXPECT_TRUE(ListBackups(app_.BackupFolder()).empty());
        }
    }
}

}  // namespace

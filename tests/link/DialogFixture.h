#pragma once
// The whole application, offscreen, for the transfer and port dialog tests: a program folder
// with setting.ini (setup, four band variants, a port map) and a language file whose texts the
// tests recognise, the application object with its main window, form view and document, a
// desktop that answers message boxes, and simulated radios on pseudo-terminals.
//
// Modal dialogs are driven from a timer that runs inside their own event loop: each tick calls
// the test's script, which clicks and records what the dialog shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppPaths.h"
#include "app/RadvexApp.h"
#include "editor/RadvexView.h"
#include "frame/MainFrame.h"
#include "link/ComPort.h"
#include "link/TransferDlg.h"
#include "link/TransferInfo.h"
#include "platform/core/PortMap.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "sim/RadioSim.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"

namespace dlgtest {

using Clock = std::chrono::steady_clock;

// Upper bounds on how long something may take grow under ThreadSanitizer, which slows every
// thread several times; what a bound checks (one wait, not a whole run) stays the same.
#if defined(__SANITIZE_THREAD__)
constexpr int kTimeScale = 4;
#else
constexpr int kTimeScale = 1;
#endif

inline long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Texts the tests look for; the dialog must take every one of them from the language file.
inline const std::string kDialogTexts =
    "[String]\n"
    "IDS_WINDOWNAME=Radvex test\n"
    "IDS_READDATA=Read caption\n"
    "IDS_WRITEDATA=Write caption\n"
    "IDS_PROMPT_READ=Reading\n"
    "IDS_PROMPT_WRITE=Writing\n"
    "IDS_PROMPT_READFAIL=Read failed\n"
    "IDS_PROMPT_WRITEFAIL=Write failed\n"
    "IDS_SEARCHCOMPORT=Searching\n"
    "IDS_ERROR=Error caption\n"
    "IDS_ERROR_PORTCONN=No answer\n"
    "IDS_ERROR_TYPE=Wrong type\n"
    "IDS_CONFIRM_TYPE=Other type?\n"
    "IDS_STAGE_BACKUP=Backing up\n"
    "IDS_STAGE_CHECK=Checking\n"
    "IDS_BACKUP_FAILED=Backup failed\n"
    "IDS_BACKUP_NOT_SAVED=Backup not saved\n"
    "IDS_CHECK_FAILED=Check incomplete\n"
    "IDS_CHECK_DIFFERS=Radio differs:\n"
    "IDS_CHECK_DIFFERS_PROMPT=Check failed\n"
    "IDS_CHECK_CANCELLED=Not checked\n"
    "IDS_WARN_PARTWRITE=Part written\n"
    "IDS_WARN_WRITEFAIL_PART=Half written\n"
    "IDS_BACKUP_RESTORE=Restore with:\n"
    "IDS_BACKUP_NONE_MADE=No backup\n"
    "IDS_BACKUP_LOST=Backup lost\n"
    "IDS_DIFF_CHANNEL=Channel %d\n"
    "IDS_DIFF_SETTINGS=Settings\n"
    "IDS_DIFF_ITEM=%1: %2\n"
    "[Resource]\n"
    "1010=Press OK\n";

// The language file: the texts the form needs, with the dialog's texts added to its sections.
inline std::string LanguageFile() {
    std::string lang = testdata::kEnglish;
    const std::string strings = "[String]\n";
    const std::string resource = "[Resource]\n";
    const auto dialogStrings = kDialogTexts.substr(strings.size(),
                                                   kDialogTexts.find(resource) - strings.size());
    const auto dialogResource = kDialogTexts.substr(kDialogTexts.find(resource) + resource.size());
    lang.insert(lang.find(strings) + strings.size(), dialogStrings);
    lang.insert(lang.find(resource) + resource.size(), dialogResource);
    return lang;
}

// The threads of this process right now.
inline int ThreadCount() {
    int count = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++count;
        ::closedir(d);
    }
    return count;
}

// The thread count once a joined thread is gone: the kernel lets a thread's waiter return from
// the join a moment before the thread leaves /proc/self/task. A thread that was left running
// stays and is counted.
inline int ThreadCountAfterJoins(int expected) {
    const auto end = Clock::now() + std::chrono::milliseconds(500);
    int count = ThreadCount();
    while (count > expected && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = ThreadCount();
    }
    return count;
}

// A simulated radio that answers at once (no 9600-baud pacing), so the protocol's own pauses
// set the pace. It sends nothing after the PC's acknowledgements: the worker ignores that byte
// anyway, and on a heavily loaded machine one that comes later than the 50 ms the worker waits
// for would be taken as the first byte of the next block's reply, shifting that block.
inline std::unique_ptr<RadioSim> StartRadio(SimFaults faults = {}, int byteMicroseconds = 0) {
    faults.noByteAfterAck = true;
    auto sim = std::make_unique<RadioSim>(faults, byteMicroseconds);
    std::string error;
    EXPECT_TRUE(sim->Open(&error)) << error;
    EXPECT_TRUE(sim->Start());
    return sim;
}

// 992 bytes of a radio with three programmed channels and settings unlike the defaults.
inline std::vector<BYTE> RadioImage() {
    CRadvexDoc doc;
    doc.DeleteContents();
    doc.LoadDefaults();
    doc.SetFreqText(1, true, "446.00625");
    doc.SetFreqText(1, false, "446.00625");
    doc.SetToneText(1, false, "67.0");
    doc.SetFreqText(2, true, "433.50000");
    doc.SetFreqText(2, false, "434.50000");
    doc.SetFreqText(5, true, "410.12500");
    doc.SetFreqText(5, false, "410.12500");
    doc.SetToneText(5, true, "D023N");
    doc.SetToneText(5, false, "D023N");
    doc.SetSquelchLevel(7);
    // The band code of variant 0 (400-470 MHz), so that a read changes the band limits.
    const BYTE band[4] = {0x00, 0x40, 0x00, 0x47};
    std::memcpy(doc.GetImage() + CRadvexDoc::kBandCodeOffset, band, sizeof band);
    // Bytes no accessor names still travel.
    for (int i = 0x110; i < 0x3C0; ++i) doc.GetImage()[i] = BYTE(i * 7);
    return std::vector<BYTE>(doc.GetImage(), doc.GetImage() + kRadioAreaSize);
}

class App {
public:
    // setupLines: the content of section setup ("" leaves the section out). By default a write
    // is the plain one, without the backup before it and the check after it.
    explicit App(const std::string& setupLines = "com=1\nsearchcom=0\nbackup=0\nverify=0\n") {
        WriteSettings(setupLines);
        // Backups of a write and the recent-file list go into this folder, never into the
        // user's own.
        env_.Set("XDG_DATA_HOME", dir_.File("data").c_str());
        env_.Set("XDG_CONFIG_HOME", dir_.File("config").c_str());
        dir_.Write("english.lang", LanguageFile());
        std::filesystem::create_directory(dir_.File("sys-class-tty"));
        platform::SetTtyClassDirectory(dir_.File("sys-class-tty"));
        platform::SetProgramDirectoryOverride(dir_.path());
        app_ = std::make_unique<CRadvexApp>();
        ok_ = app_->InitInstance() && Frame() && Doc();
        EXPECT_TRUE(ok_) << "the application did not start";
    }
    ~App() {
        app_.reset();
        platform::SetTtyClassDirectory("");
        platform::SetProgramDirectoryOverride("");
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool Ok() const { return ok_; }

    void WriteSettings(const std::string& setupLines) {
        std::string ini = "[ModelInfo]\n" + testdata::kFourModels;
        if (!setupLines.empty()) ini = "[setup]\nlanguage=english\n" + setupLines + ini;
        else ini = "[Other]\nlanguage=english\n" + ini;
        dir_.Write("setting.ini", ini + "[ports]\n");
    }

    void MapPort(int port, const std::string& device) {
        ASSERT_TRUE(platform::WritePrivateProfileString("ports", "COM" + std::to_string(port),
                                                        device, SettingPath()));
    }
    // A radio on that port number.
    RadioSim& AddRadio(int port, const SimFaults& faults = {}, int byteMicroseconds = 0) {
        auto& sim = radios_[port];
        sim = StartRadio(faults, byteMicroseconds);
        MapPort(port, sim->DevicePath());
        return *sim;
    }

    std::string SettingPath() const { return dir_.File("setting.ini"); }
    // Where this application keeps the backups taken before writes.
    std::string BackupFolder() const { return dir_.File("data") + "/radvex/backups"; }
    std::string Settings() const { return ScratchDir::Read(SettingPath()); }
    int Com() const { return platform::GetPrivateProfileInt("setup", "com", 1, SettingPath()); }
    std::string Setup(const std::string& key) const {
        return platform::GetPrivateProfileString("setup", key, "<missing>", 64, SettingPath());
    }

    CRadvexApp& Application() { return *app_; }
    CComPort& Port() { return app_->GetComPort(); }
    CMainFrame* Frame() const { return GetMainFrame(); }
    CRadvexDoc* Doc() const {
        auto* frame = Frame();
        return frame ? dynamic_cast<CRadvexDoc*>(frame->GetActiveDocument()) : nullptr;
    }
    CRadvexView* View() const {
        auto* frame = Frame();
        return frame ? dynamic_cast<CRadvexView*>(frame->GetActiveView()) : nullptr;
    }
    std::string PortPane() const { return Frame()->m_wndStatusBar.GetPaneText(0); }
    std::vector<BYTE> Image() const {
        return std::vector<BYTE>(Doc()->GetImage(), Doc()->GetImage() + kTransferImageSize);
    }

    FakeDesktop desktop;

private:
    ScratchDir dir_;
    std::unique_ptr<CRadvexApp> app_;
    std::map<int, std::unique_ptr<RadioSim>> radios_;
    bool ok_ = false;
    ScopedEnv env_;
};

// What a transfer dialog shows at one moment.
struct Shown {
    std::string status;
    int bar = 0;
    bool okEnabled = true;
    std::string pane;
    long long ms = 0;  // since the dialog opened
};

// Runs a modal dialog. `script` runs every few milliseconds inside the dialog's event loop
// with the time since the dialog opened; it returns false once it has nothing more to do.
// A dialog still open after limitMs is cancelled and the test fails.
inline int RunModal(CDialog& dlg, const std::function<bool(long long ms)>& script,
                    int limitMs = 60000 * kTimeScale) {
    const auto start = Clock::now();
    bool scripting = true;
    bool overdue = false;
    QTimer timer;
    timer.setInterval(3);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!dlg.IsWindow() || !dlg.IsWindowVisible()) return;
        const long long ms = MsSince(start);
        if (ms > limitMs && !overdue) {
            overdue = true;
            ADD_FAILURE() << "the dialog was still open after " << limitMs << " ms";
            dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (scripting && script) scripting = script(ms);
    });
    timer.start();
    return dlg.DoModal();
}

// The threads of this process once the toolkit has started the helper threads it keeps for
// dialogs (a transfer dialog is opened and closed first). A worker left behind by a dialog shows
// as a count above this.
inline int SettledThreadCount() {
    CTransferDlg dlg;
    RunModal(dlg, [&](long long) {
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        return false;
    });
    return ThreadCount();
}

inline QWidget* Control(CDialog& dlg, UINT id) {
    CWnd* w = dlg.GetDlgItem(id);
    return w ? w->Widget() : nullptr;
}

inline void Click(CDialog& dlg, UINT id) {
    QWidget* w = Control(dlg, id);
    ASSERT_NE(w, nullptr) << "no control " << id;
    QTest::mouseClick(w, Qt::LeftButton);
}

}  // namespace dlgtest

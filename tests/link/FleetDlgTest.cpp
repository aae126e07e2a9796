// The window that programs several radios, against simulated radios on pseudo-terminals whose
// device links lie in a folder of the test's own (as udev's by-id links would): a row per
// cable, states and bars that move, the totals of a round with one faulty radio, Next, a
// cable plugged in while the window is open, the plan copied when a round starts, the band
// switch, and closing during a round.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DialogFixture.h"
#include "link/FleetDlg.h"
#include "link/FleetResult.h"

namespace {

using namespace dlgtest;

// The texts of the window and of the rows as the shipped English file has them, added to the
// test's language file (which replaces english.lang in the program folder).
std::string ShippedFleetTexts() {
    std::ifstream in(std::string(RADVEX_SOURCE_DIR) + "/data/english.lang");
    std::string line, texts;
    while (std::getline(in, line))
        if (line.rfind("IDS_FLEET", 0) == 0 || line.rfind("Menu_Program_Fleet", 0) == 0)
            texts += line + "\n";
    return texts;
}

class FleetDlgTest : public testing::Test {
protected:
    FleetDlgTest() {
        std::string lang = LanguageFile();
        const std::string strings = "[String]\n";
        lang.insert(lang.find(strings) + strings.size(), ShippedFleetTexts());
        const std::string folder = std::filesystem::path(app_.SettingPath()).parent_path();
        std::ofstream(folder + "/english.lang", std::ios::binary | std::ios::trunc) << lang;
        std::filesystem::create_directory(links_.File("by-id"));
        plan_ = RadioImage();
        std::copy(plan_.begin(), plan_.end(), app_.Doc()->GetImage());
        app_.Doc()->SetModifiedFlag(false);
    }
    ~FleetDlgTest() override {
        // The window goes with its stations before the radios do.
        if (CMainFrame* frame = app_.Frame()) {
            if (CFleetDlg* dlg = frame->FleetWindow()) dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
    }

    std::string LinkFolder() const { return links_.File("by-id"); }

    // A radio on a new cable "radio-<n>": it holds other channels than the plan, in the
    // plan's band unless `band` names another.
    RadioSim& Plug(const SimFaults& faults = {}, const BYTE* band = nullptr) {
        radios_.push_back(StartRadio(faults));
        RadioSim& radio = *radios_.back();
        std::vector<BYTE> old(kRadioAreaSize, 0x3C);
        const BYTE* code = band ? band : plan_.data() + CRadvexDoc::kBandCodeOffset;
        std::copy(code, code + 4, old.begin() + CRadvexDoc::kBandCodeOffset);
        radio.SetMemory(old.data(), old.size());
        const std::string link = LinkFolder() + "/radio-" + std::to_string(radios_.size());
        std::filesystem::create_symlink(radio.DevicePath(), link);
        return radio;
    }

    CFleetDlg* Open() {
        CFleetDlg* dlg = app_.Frame()->OpenFleetWindow(LinkFolder());
        EXPECT_NE(dlg, nullptr);
        return dlg;
    }

    // Runs the event loop until `done` holds; false when it did not within limitMs.
    static bool WaitUntil(const std::function<bool()>& done, int limitMs = 60000 * kTimeScale) {
        const auto start = Clock::now();
        while (!done()) {
            if (MsSince(start) > limitMs) return false;
            QTest::qWait(10);
        }
        return true;
    }

    static std::string State(CFleetDlg* dlg, int row) {
        return dlg->m_list.GetItemText(row, CFleetDlg::kColState);
    }
    static std::string Totals(CFleetDlg* dlg) { return dlg->GetDlgItemText(IDC_FLEET_TOTALS); }
    static bool Enabled(CFleetDlg* dlg, UINT id) { return dlg->GetDlgItem(id)->IsWindowEnabled(); }

    // Until the round has ended, as the window shows it: Stop greys out once no row runs.
    static bool WaitForRoundEnd(CFleetDlg* dlg) {
        return WaitUntil([&] { return !dlg->IsRunning() && !Enabled(dlg, IDC_FLEET_STOP); });
    }

    std::vector<BYTE> Written(std::size_t radio) const {
        const auto memory = radios_[radio]->Memory();
        return std::vector<BYTE>(memory.begin(), memory.begin() + kRadioAreaSize);
    }
    static std::vector<std::string> LogLines(CFleetDlg* dlg) {
        std::ifstream in(dlg->LogPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    App app_{"com=1\nsearchcom=0\n"};
    ScratchDir links_;
    std::vector<BYTE> plan_;
    std::vector<std::unique_ptr<RadioSim>> radios_;
};

// What the rows showed during a round: the distinct texts of each row in order, and the
// highest bar.
struct RoundSeen {
    std::vector<std::vector<std::string>> states;
    std::vector<int> maxBar;
};

TEST_F(FleetDlgTest, RoundWithAFaultyRadioThenNextWithTheEditedPlan) {
    Plug();
    SimFaults faulty;
    faulty.corruptWriteBlock = 11;  // channel 5 ...
    faulty.corruptWriteByte = 4;    // ... its transmit frequency
    Plug(faulty);
    Plug();
    CFleetDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);

    // A row per cable, named by its link, waiting; nothing to stop yet.
    ASSERT_EQ(dlg->m_list.GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(dlg->m_list.GetItemText(row, CFleetDlg::kColCable),
                  "radio-" + std::to_string(row + 1));
        EXPECT_EQ(State(dlg, row), FleetStateText(FleetState::Waiting));
        EXPECT_EQ(dlg->m_list.GetItemProgress(row, CFleetDlg::kColProgress), 0);
    }
    EXPECT_TRUE(Enabled(dlg, IDC_FLEET_START));
    EXPECT_FALSE(Enabled(dlg, IDC_FLEET_STOP));

    Click(*dlg, IDC_FLEET_START);
    ASSERT_TRUE(dlg->IsRunning());
    EXPECT_TRUE(Enabled(dlg, IDC_FLEET_STOP));
    EXPECT_FALSE(Enabled(dlg, IDC_FLEET_NEXT));

    // An edit in the main window during the round: the radios still get the plan as it was
    // when the round started.
    const std::vector<BYTE> firstPlan = plan_;
    app_.Doc()->SetFreqText(3, true, "440.12500");
    ASSERT_NE(std::vector<BYTE>(app_.Doc()->GetImage(), app_.Doc()->GetImage() + kRadioAreaSize),
              firstPlan);

    RoundSeen seen;
    seen.states.resize(3);
    seen.maxBar.assign(3, 0);
    ASSERT_TRUE(WaitUntil([&] {
        for (int row = 0; row < 3; ++row) {
            const std::string state = State(dlg, row);
            if (seen.states[row].empty() || seen.states[row].back() != state)
                seen.states[row].push_back(state);
            seen.maxBar[row] = std::max(seen.maxBar[row],
                                        dlg->m_list.GetItemProgress(row, CFleetDlg::kColProgress));
        }
        return !dlg->IsRunning() && !Enabled(dlg, IDC_FLEET_STOP);
    })) << "the round did not end";

    // Each row went through the three stages with its bar moving, and ended.
    for (int row = 0; row < 3; ++row) {
        const auto& states = seen.states[row];
        for (FleetState stage : {FleetState::BackingUp, FleetState::Writing, FleetState::Checking})
            EXPECT_NE(std::find(states.begin(), states.end(), FleetStateText(stage)), states.end())
                << "row " << row << " never showed " << FleetStateText(stage);
        EXPECT_GT(seen.maxBar[row], 0) << "row " << row;
        EXPECT_FALSE(dlg->m_list.GetItemText(row, CFleetDlg::kColTime).empty());
    }
    EXPECT_EQ(State(dlg, 0), FleetStateText(FleetState::Done));
    EXPECT_EQ(State(dlg, 2), FleetStateText(FleetState::Done));
    EXPECT_EQ(dlg->m_list.GetItemProgress(0, CFleetDlg::kColProgress), 100);
    // The faulty radio failed and says where it differs.
    EXPECT_NE(State(dlg, 1), FleetStateText(FleetState::Done));
    EXPECT_NE(State(dlg, 1).find("5"), std::string::npos) << State(dlg, 1);
    EXPECT_EQ(Totals(dlg), "Done: 2     Failed: 1");
    EXPECT_EQ(Written(0), firstPlan);
    EXPECT_EQ(Written(2), firstPlan);
    EXPECT_EQ(LogLines(dlg).size(), 4u) << "a header and a line per radio";
    EXPECT_TRUE(Enabled(dlg, IDC_FLEET_NEXT));
    EXPECT_TRUE(Enabled(dlg, IDC_FLEET_START)) << "the failed radio can be tried again";

    // Enter is Next: every cable starts again, with the document as it is now.
    const std::vector<BYTE> secondPlan(app_.Doc()->GetImage(),
                                       app_.Doc()->GetImage() + kRadioAreaSize);
    QWidget* focus = dlg->Widget()->focusWidget();
    QTest::keyClick(focus ? focus : dlg->Widget(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsRunning()) << "Enter did not start the next round";
    // Enter during a round presses nothing (Stop has the focus now, or Next is greyed).
    focus = dlg->Widget()->focusWidget();
    QTest::keyClick(focus ? focus : dlg->Widget(), Qt::Key_Return);
    QTest::keyClick(focus ? focus : dlg->Widget(), Qt::Key_Space);
    ASSERT_TRUE(WaitForRoundEnd(dlg));
    EXPECT_EQ(State(dlg, 0), FleetStateText(FleetState::Done));
    EXPECT_EQ(State(dlg, 2), FleetStateText(FleetState::Done));
    EXPECT_EQ(Totals(dlg), "Done: 4     Failed: 2");
    EXPECT_EQ(Written(0), secondPlan);
    EXPECT_EQ(Written(2), secondPlan);
    EXPECT_NE(dlg->GetDlgItemText(IDC_FLEET_PLAN).find(dlg->Fleet()->Plan().ShortFingerprint()),
              std::string::npos);
    EXPECT_EQ(LogLines(dlg).size(), 7u);
    EXPECT_TRUE(app_.desktop.boxes.empty());

    // The record opens through the desktop.
    Click(*dlg, IDC_FLEET_LOG);
    ASSERT_EQ(app_.desktop.launched.size(), 1u);
    EXPECT_EQ(app_.desktop.launched[0], dlg->LogPath());
}

TEST_F(FleetDlgTest, CablePluggedInJoinsAsARowAndStartsByItselfWhenAsked) {
    // Without the check the radio is written sooner; what is tested here is the start.
    app_.WriteSettings("com=1\nsearchcom=0\nverify=0\n");
    Plug();
    CFleetDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->m_list.GetItemCount(), 1);

    // Without the switch a new cable joins and waits.
    Plug();
    ASSERT_TRUE(WaitUntil([&] { return dlg->m_list.GetItemCount() == 2; }, 10000 * kTimeScale));
    EXPECT_EQ(dlg->m_list.GetItemText(1, CFleetDlg::kColCable), "radio-2");
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(State(dlg, 1), FleetStateText(FleetState::Waiting));

    // With it the next one starts on its own after its settling second, and only it.
    Click(*dlg, IDC_FLEET_ONPLUG);
    ASSERT_EQ(dlg->IsDlgButtonChecked(IDC_FLEET_ONPLUG), 1u);
    const auto plugged = Clock::now();
    Plug();
    ASSERT_TRUE(WaitUntil([&] { return dlg->m_list.GetItemCount() == 3; }, 10000 * kTimeScale));
    EXPECT_GE(MsSince(plugged), 900) << "the cable did not settle first";
    EXPECT_TRUE(dlg->IsRunning());
    ASSERT_TRUE(WaitForRoundEnd(dlg));
    EXPECT_EQ(State(dlg, 2), FleetStateText(FleetState::Done));
    EXPECT_EQ(State(dlg, 0), FleetStateText(FleetState::Waiting));
    EXPECT_EQ(State(dlg, 1), FleetStateText(FleetState::Waiting));
    EXPECT_EQ(Written(2), plan_);
    EXPECT_EQ(Totals(dlg), "Done: 1     Failed: 0");

    // A cable pulled out keeps its row but sits out the next round.
    std::filesystem::remove(LinkFolder() + "/radio-1");
    Click(*dlg, IDC_FLEET_NEXT);
    EXPECT_TRUE(dlg->IsRunning());
    EXPECT_FALSE(dlg->Fleet()->Station(0).IsRunning());
    ASSERT_TRUE(WaitForRoundEnd(dlg));
    EXPECT_EQ(dlg->m_list.GetItemCount(), 3);
    EXPECT_EQ(State(dlg, 0), FleetStateText(FleetState::Waiting));
    EXPECT_EQ(Totals(dlg), "Done: 3     Failed: 0");
}

TEST_F(FleetDlgTest, RadioOfAnotherBandIsWrittenOnlyWithTheAnyBandSwitch) {
    app_.WriteSettings("com=1\nsearchcom=0\nverify=0\n");
    const BYTE otherBand[4] = {0x60, 0x13, 0x40, 0x17};  // 136-174 MHz
    Plug({}, otherBand);
    const std::vector<BYTE> old = Written(0);
    CFleetDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    // The backup read is on, so the window does not warn that the band goes unchecked.
    const std::string safety = dlg->GetDlgItemText(IDC_FLEET_SAFETY);

    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_FLEET_ANYBAND), 0u) << "off by default";
    Click(*dlg, IDC_FLEET_START);
    ASSERT_TRUE(WaitForRoundEnd(dlg));
    EXPECT_EQ(dlg->Fleet()->Station(0).Result().reason, FleetReason::BandDiffers);
    EXPECT_EQ(State(dlg, 0), FleetResultText(dlg->Fleet()->Station(0).Result()));
    EXPECT_EQ(Written(0), old) << "the radio was written";

    Click(*dlg, IDC_FLEET_ANYBAND);
    Click(*dlg, IDC_FLEET_NEXT);
    ASSERT_TRUE(WaitForRoundEnd(dlg));
    EXPECT_EQ(State(dlg, 0), FleetStateText(FleetState::Done));
    EXPECT_EQ(Written(0), plan_);

    // With the backup switched off in the Setting menu, the window says the band goes
    // unchecked (it looks at the switch on its timer).
    app_.Frame()->SendMessage(WM_COMMAND, ID_SETTING_BACKUP, 0);
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetDlgItemText(IDC_FLEET_SAFETY) != safety; },
                          5000 * kTimeScale));
}

TEST_F(FleetDlgTest, ClosingDuringARoundAsksAndStopsTheRadiosBetweenBlocks) {
    for (int i = 0; i < 2; ++i) Plug();
    CFleetDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Click(*dlg, IDC_FLEET_START);
    // Into the write of the first radio.
    ASSERT_TRUE(WaitUntil([&] { return State(dlg, 0) == FleetStateText(FleetState::Writing); }));

    // No: the window stays and the round goes on.
    app_.desktop.answers.push_back(IDNO);
    QTest::keyClick(dlg->Widget(), Qt::Key_Escape);
    ASSERT_EQ(app_.desktop.boxes.size(), 1u);
    EXPECT_EQ(app_.desktop.boxes[0].type & 0xF, unsigned(MB_YESNO));
    EXPECT_EQ(app_.Frame()->FleetWindow(), dlg);
    EXPECT_TRUE(dlg->IsRunning());

    // Closing Radvex asks the same; No keeps both windows.
    app_.desktop.answers.push_back(IDNO);
    app_.Frame()->Widget()->close();
    ASSERT_EQ(app_.desktop.boxes.size(), 2u);
    EXPECT_EQ(app_.desktop.boxes[1].text, app_.desktop.boxes[0].text);
    ASSERT_NE(app_.Frame(), nullptr);
    EXPECT_EQ(app_.Frame()->FleetWindow(), dlg);
    EXPECT_TRUE(dlg->IsRunning());

    // Yes: every radio stops after its block in flight, and the window closes.
    app_.desktop.answers.push_back(IDYES);
    Click(*dlg, IDCANCEL);
    EXPECT_EQ(app_.desktop.boxes.size(), 3u);
    EXPECT_EQ(app_.Frame()->FleetWindow(), nullptr);
    EXPECT_FALSE(dlg->IsRunning());
    const CFleet* fleet = dlg->Fleet();
    for (std::size_t i = 0; i < fleet->Size(); ++i) {
        const FleetResult& result = fleet->Station(i).Result();
        EXPECT_TRUE(result.reason == FleetReason::WrittenPartly ||
                    result.reason == FleetReason::Stopped ||
                    result.reason == FleetReason::StoppedUnchecked || result.Done())
            << FleetResultText(result);
    }
    // Closed with nothing running, it asks nothing.
    CFleetDlg* again = Open();
    ASSERT_NE(again, nullptr);
    Click(*again, IDCANCEL);
    EXPECT_EQ(app_.desktop.boxes.size(), 3u);
    EXPECT_EQ(app_.Frame()->FleetWindow(), nullptr);
}

TEST_F(FleetDlgTest, RecordThatCannotBeWrittenIsAskedAboutOnce) {
    // The record's folder would lie under a plain file.
    const std::string blocker = links_.Write("not-a-folder", "");
    ScopedEnv env;
    env.Set("XDG_DATA_HOME", blocker.c_str());
    Plug();
    CFleetDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);

    // Nothing recorded yet: the window says where the record will be instead of opening it.
    Click(*dlg, IDC_FLEET_LOG);
    ASSERT_EQ(app_.desktop.boxes.size(), 1u);
    EXPECT_NE(app_.desktop.boxes[0].text.find(dlg->LogPath()), std::string::npos);
    EXPECT_TRUE(app_.desktop.launched.empty());

    // No: nothing starts.
    app_.desktop.answers.push_back(IDNO);
    Click(*dlg, IDC_FLEET_START);
    ASSERT_EQ(app_.desktop.boxes.size(), 2u);
    EXPECT_EQ(app_.desktop.boxes[1].type & 0xF, unsigned(MB_YESNO));
    EXPECT_NE(app_.desktop.boxes[1].text.find(blocker), std::string::npos);
    EXPECT_FALSE(dlg->IsRunning());

    // Yes: the round runs without a record, and the question is not asked again. (The
    // backups folder lies under the same plain file, so the radio is left untouched and its
    // row says why.)
    app_.desktop.answers.push_back(IDYES);
    Click(*dlg, IDC_FLEET_START);
    EXPECT_TRUE(dlg->IsRunning());
    ASSERT_TRUE(WaitForRoundEnd(dlg));
    EXPECT_EQ(dlg->Fleet()->Station(0).Result().reason, FleetReason::BackupNotSaved);
    EXPECT_NE(State(dlg, 0).find(blocker), std::string::npos) << State(dlg, 0);
    Click(*dlg, IDC_FLEET_NEXT);
    EXPECT_TRUE(dlg->IsRunning());
    Click(*dlg, IDC_FLEET_STOP);
    ASSERT_TRUE(WaitForRoundEnd(dlg));
    EXPECT_EQ(app_.desktop.boxes.size(), 3u);
}

}  // namespace

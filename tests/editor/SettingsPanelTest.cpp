/*
 * Tests for the settings panel of the editor's form view. They check that each list and check box
 * shows its own document setting, and that lists hold the right number of entries. They also check
 * that a user's change is written into the document at once and marks it modified, that a band
 * change asks first, and that the frame is sized to the form. Qt widgets are driven through QTest,
 * and QApplication::processEvents runs the queued handlers before each check. UpdateAllViews
 * refills the view after the document or the language file changed.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "EditorFixture.h"
#include "platform/core/Profile.h"

namespace {

using SettingsPanel = EditorTest;

// QComboBox::currentText gives an empty string when no entry is current, so a list with index -1
// compares equal to "".
std::string Selected(QComboBox* list) { return list->currentText().toStdString(); }

// qobject_cast gives null when the control's widget is not a QCheckBox, so an id of another kind
// of control reads as unchecked instead of failing on the cast.
bool Checked(CRadvexView* view, UINT id) {
    auto* box = qobject_cast<QCheckBox*>(view->GetDlgItem(id)->Widget());
    return box && box->isChecked();
}

// Both the index and the text are checked, so a list filled in another order still fails even when
// the index matches; for example, time-out index 6 must read "180".
TEST_F(SettingsPanel, NewDocumentShowsTheFactorySettings) {
    EXPECT_EQ(ListOf(view->m_cbSquelch)->currentIndex(), 3);
    EXPECT_EQ(Selected(ListOf(view->m_cbSquelch)), "3");
    EXPECT_EQ(ListOf(view->m_cbTxTimeout)->currentIndex(), 6);
    EXPECT_EQ(Selected(ListOf(view->m_cbTxTimeout)), "180");
    EXPECT_EQ(ListOf(view->m_cbVoice)->currentIndex(), 1);
    EXPECT_EQ(ListOf(view->m_cbScanMode)->currentIndex(), 0);
    EXPECT_TRUE(Checked(view, IDC_BATTERY_SAVE));
    EXPECT_EQ(ListOf(view->m_cbFreqRange)->currentIndex(), 2);
    EXPECT_EQ(Selected(ListOf(view->m_cbFreqRange)), "400-480 MHz");

    // The hidden controls are filled too.
    EXPECT_FALSE(Checked(view, IDC_BEEP));
    EXPECT_EQ(Selected(ListOf(view->m_cbVoxLevel)), "1");
    EXPECT_EQ(ListOf(view->m_cbSideKey1)->currentIndex(), 0);
    EXPECT_EQ(ListOf(view->m_cbSideKey2)->currentIndex(), 0);
    EXPECT_EQ(Selected(ListOf(view->m_cbFmFreq)), "87M0");
    // Streaming the id names the failing control in gtest's output.
    for (UINT id : {IDC_VOX, IDC_VOICE_FUNCTION, IDC_SCAN_FUNCTION, IDC_FM_RADIO})
        EXPECT_FALSE(Checked(view, id)) << id;
    EXPECT_EQ(view->m_edDtmfCode.GetWindowText(), "");

    // For each list, the entry count and the first and last texts catch a list that was filled
    // from the wrong table or cut short.
    struct Counts {
        CWnd* list;
        int count;
        const char* first;
        const char* last;
    };
    const Counts counts[] = {
        {&view->m_cbSquelch, 10, "0", "9"},
        {&view->m_cbTxTimeout, 11, "Off", "300"},
        {&view->m_cbVoxLevel, 5, "1", "5"},
        {&view->m_cbFmFreq, 211, "87M0", "108M0"},
        {&view->m_cbFreqRange, 5, "400-470 MHz", "350-390 MHz"},
        {&view->m_cbSideKey1, 4, "Monitor", "TX power"},
        {&view->m_cbScanMode, 2, "Carrier (CO)", "Time (TO)"},
    };
    for (const Counts& c : counts) {
        QComboBox* list = ListOf(*c.list);
        // This is an ASSERT, not an EXPECT, so that itemText(c.count - 1) is never read for a list
        // of another size.
        ASSERT_EQ(list->count(), c.count) << c.first;
        EXPECT_EQ(list->itemText(0).toStdString(), c.first);
        EXPECT_EQ(list->itemText(c.count - 1).toStdString(), c.last);
    }
    // There are 211 entries from 87M0 to 108M0, a step of 0.1 MHz, so index 15 is 87.0 + 1.5 =
    // 88M5.
    EXPECT_EQ(ListOf(view->m_cbFmFreq)->itemText(15).toStdString(), "88M5");
    // Filling the controls from a new document must not count as an edit.
    EXPECT_FALSE(doc->IsModified());
}

// Each id must be both invisible and disabled; ASSERT_NE stops before a missing control is
// dereferenced.
TEST_F(SettingsPanel, ControlsThisModelDoesNotExposeStayHiddenAndDisabled) {
    const UINT hidden[] = {
        IDC_SIDEKEY1_LABEL, IDC_SIDEKEY1,      IDC_SIDEKEY2_LABEL, IDC_SIDEKEY2,   IDC_BEEP,
        IDC_FMFREQ_LABEL,   IDC_FMFREQ,        IDC_VOXLEVEL_LABEL, IDC_VOXLEVEL,   IDC_VOX,
        IDC_VOICE_FUNCTION, IDC_SCAN_FUNCTION, IDC_FM_RADIO,       IDC_DTMF_LABEL, IDC_DTMF};
    for (UINT id : hidden) {
        CWnd* w = view->GetDlgItem(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_FALSE(w->IsWindowVisible()) << id;
        EXPECT_FALSE(w->IsWindowEnabled()) << id;
    }
    // The controls of this model must all be visible and enabled, the group box and grid included.
    const UINT shown[] = {IDC_MODEL_GROUP, IDC_FREQ_RANGE_LABEL, IDC_FREQ_RANGE, IDC_SQUELCH_LABEL,
                          IDC_SQUELCH,     IDC_TXTIMEOUT_LABEL,  IDC_TXTIMEOUT,  IDC_VOICE_LABEL,
                          IDC_VOICE,       IDC_SCANMODE_LABEL,   IDC_SCANMODE,   IDC_BATTERY_SAVE,
                          IDC_GRID};
    for (UINT id : shown) {
        CWnd* w = view->GetDlgItem(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(w->IsWindowVisible()) << id;
        EXPECT_TRUE(w->IsWindowEnabled()) << id;
    }
    // Labels come from the language file.
    EXPECT_EQ(view->GetDlgItem(IDC_SQUELCH_LABEL)->GetWindowText(), "Squelch level");
    EXPECT_EQ(view->GetDlgItem(IDC_BATTERY_SAVE)->GetWindowText(), "Battery saver");
}

// Each case picks an entry and reads the document back through a member-function pointer; for
// these lists the stored value equals the picked index, such as squelch 7 stored as 7.
TEST_F(SettingsPanel, ListChangesAreStoredAtOnce) {
    struct Case {
        CWnd* list;
        int index;
        int (CRadvexDoc::*get)() const;
        int stored;
    };
    const Case cases[] = {
        {&view->m_cbSquelch, 7, &CRadvexDoc::GetSquelchLevel, 7},
        {&view->m_cbTxTimeout, 0, &CRadvexDoc::GetTxTimeout, 0},
        {&view->m_cbVoice, 0, &CRadvexDoc::GetVoiceAnnunciation, 0},
        {&view->m_cbScanMode, 1, &CRadvexDoc::GetScanMode, 1},
    };
    for (const Case& c : cases) {
        // The flag is cleared before each case, so the IsModified check proves that this pick set
        // it and not an earlier one.
        doc->SetModifiedFlag(false);
        Pick(ListOf(*c.list), c.index);
        EXPECT_EQ((doc->*c.get)(), c.stored) << c.list->GetDlgCtrlID();
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(SettingsPanel, CheckBoxClickIsStoredAtOnce) {
    auto* box = qobject_cast<QCheckBox*>(view->GetDlgItem(IDC_BATTERY_SAVE)->Widget());
    // The click lands 6 pixels from the left edge at half height, on the box's indicator. Starting
    // from the factory "on", the first click turns the setting off.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(doc->GetBatterySave(), 0);
    // The view's bound member must follow the click as well as the document.
    EXPECT_EQ(view->m_bBatterySave, 0);
    EXPECT_TRUE(doc->IsModified());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QApplication::processEvents();
    // The second click turns it back on, so the two clicks prove a toggle in both directions.
    EXPECT_EQ(doc->GetBatterySave(), 1);
    // Nothing else in the settings block moved.
    EXPECT_EQ(doc->GetImage()[0x3C0], 0xFE);
}

// Adding a third entry to the language file and refreshing makes the voice list three long.
// Picking index 2 stores 1 and sets bit 0x04 of byte 0x3C7, so after the next refresh the list
// shows index 1.
TEST_F(SettingsPanel, ThreeVoiceEntriesStoreTheThirdAsBitOne) {
    ASSERT_TRUE(platform::WritePrivateProfileString("VoiceAnnunciation", "2", "Off",
                                                    m_dir + "/english.lang"));
    doc->UpdateAllViews(nullptr);
    QComboBox* voice = ListOf(view->m_cbVoice);
    ASSERT_EQ(voice->count(), 3);
    Pick(voice, 2);
    EXPECT_EQ(doc->GetVoiceAnnunciation(), 1);
    EXPECT_EQ(doc->GetImage()[0x3C7] & 0x04, 0x04);
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(voice->currentIndex(), 1);
}

// With an empty "2" entry the side-key list ends after two entries. The stored 3 then has no
// entry, so nothing is selected, and the refresh leaves the stored byte at 3.
TEST_F(SettingsPanel, StoredValueBeyondAShorterListSelectsNothingAndStaysStored) {
    doc->SetSideKey1(3);
    ASSERT_TRUE(
        platform::WritePrivateProfileString("MonitorKey", "2", "", m_dir + "/english.lang"));
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(ListOf(view->m_cbSideKey1)->count(), 2);
    EXPECT_EQ(ListOf(view->m_cbSideKey1)->currentIndex(), -1);
    EXPECT_EQ(doc->GetImage()[0x3C2], 3);
}

// Channel 1 is programmed and the whole image is copied, so each band test can prove that a
// refused or needless change left every byte alone.
class BandChange : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // If the base SetUp failed, doc may not be usable, so nothing more is done.
        if (HasFatalFailure()) return;
        Program(1, "435.125", "435.125", "67.0", "67.0");
        m_image.assign(doc->GetImage(), doc->GetImage() + CRadvexDoc::kImageSize);
    }
    std::vector<BYTE> m_image;
};

// The scripted Cancel answers the confirmation that Key_Up (index 2 to 1) raises. Afterwards the
// list must be back at 2, with the image, the flag and channel 1's cell unchanged.
TEST_F(BandChange, CancelPutsTheOldSelectionBack) {
    desktop.answers = {IDCANCEL};
    QComboBox* list = ListOf(view->m_cbFreqRange);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].caption, "Confirm");
    // rfind with position 0 only matches at the start, so this is a prefix check on the message
    // text.
    EXPECT_EQ(desktop.boxes[0].text.rfind("Changing the frequency range", 0), 0u);
    EXPECT_EQ(desktop.boxes[0].type, unsigned(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(desktop.boxes[0].owner, view);
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_TRUE(std::equal(m_image.begin(), m_image.end(), doc->GetImage()));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Cell(1, 1), "435.12500");
}

// Answering OK to band index 1 loads that model's limits. It empties all 16 channels, and restores
// squelch to its factory 3.
TEST_F(BandChange, OkClearsTheChannelsAndLoadsTheNewBand) {
    desktop.answers = {IDOK};
    Pick(ListOf(view->m_cbFreqRange), 1);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(doc->FindModelIndex(), 1);
    EXPECT_EQ(doc->GetLowerLimit(), 13600000);
    EXPECT_EQ(doc->GetUpperLimit(), 17400000);
    for (int n = 1; n <= 16; ++n) EXPECT_TRUE(doc->IsChannelEmpty(n)) << n;
    EXPECT_EQ(doc->GetSquelchLevel(), 3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ListOf(view->m_cbFreqRange)->currentIndex(), 1);
    EXPECT_EQ(Cell(1, 1), "");
    // On an emptied channel the second column cannot be edited.
    EXPECT_TRUE(ReadOnly(1, 2));
    // The new band's limits apply to what is typed next.
    EnterFrequency(1, 1, "145.5");
    // 145.5 lies outside the old 400-480 MHz band, so it is only stored, formatted to five
    // decimals, under the new limits.
    EXPECT_EQ(doc->GetFreqText(1, true), "145.50000");
}

// Return in the open popup takes the highlighted entry, which is the current band, so no question
// may be asked and nothing may change.
TEST_F(BandChange, ReselectingTheCurrentBandAsksNothing) {
    QComboBox* list = ListOf(view->m_cbFreqRange);
    list->setFocus();
    list->showPopup();
    QApplication::processEvents();
    QTest::keyClick(list->view(), Qt::Key_Return);  // the highlighted entry: the current band
    QApplication::processEvents();
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_TRUE(std::equal(m_image.begin(), m_image.end(), doc->GetImage()));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SettingsPanel, FrameShrinksToTheFormOnlyAtTheFirstInitialUpdate) {
    QWidget* window = frame->Widget();
    const CSize form = view->GetFormSize();
    // This frame has a menu but no tool or status bar, so 900 x 650 is larger than the form
    // both ways: the frame lost the difference and the form's area is the form exactly.
    auto* area = window->findChild<QScrollArea*>("formScroller");
    ASSERT_NE(area, nullptr);
    EXPECT_LT(window->width(), 900);
    EXPECT_LT(window->height(), 650);
    EXPECT_EQ(area->width(), form.cx);
    EXPECT_EQ(area->height(), form.cy);

    // After the user enlarges the frame, a second document opened into the same frame must leave
    // the size as it is.
    window->resize(1000, 700);
    SkipClearFlag() = true;
    ASSERT_NE(m_template->OpenDocumentFile(""), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(window->width(), 1000);
    EXPECT_EQ(window->height(), 700);
}

// The second template's frame is created at 900 x 450, lower than the form. The static size is put
// back right after the open and before any ASSERT, so a failure cannot leave it changed for later
// tests.
TEST_F(SettingsPanel, FrameTooLowForTheFormKeepsRoomForTheScrollBar) {
    TestFrame::s_size = CSize(900, 450);
    auto other = CSingleDocTemplate::Make<CRadvexDoc, TestFrame, CRadvexView>(IDR_MAINFRAME);
    SkipClearFlag() = true;
    CDocument* second = other->OpenDocumentFile("");
    TestFrame::s_size = CSize(900, 650);
    ASSERT_NE(second, nullptr);
    QWidget* window = other->GetFrame()->Widget();
    QApplication::processEvents();
    auto* area = window->findChild<QScrollArea*>("formScroller");
    ASSERT_NE(area, nullptr);
    const CSize form = static_cast<CRadvexView*>(other->GetFrame()->GetActiveView())->GetFormSize();
    // The height stays 450 and a vertical scroll bar appears; the width shrinks but keeps the
    // viewport exactly as wide as the form, so no horizontal bar is needed.
    EXPECT_EQ(window->height(), 450);
    EXPECT_LT(window->width(), 900);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(area->viewport()->width(), form.cx);
}

}  // namespace

namespace {

// Each setting with a value of its own, so a list or box filled from another setting shows.
TEST_F(SettingsPanel, EveryControlShowsItsOwnSetting) {
    // Each setting gets a value that no other setting here has.
    doc->SetSquelchLevel(8);
    doc->SetSideKey1(2);
    doc->SetTxTimeout(4);
    doc->SetVoxLevel(3);
    doc->SetSideKey2(1);
    doc->SetFmFreqIndex(105);
    doc->SetScanMode(1);
    doc->SetVoiceAnnunciation(0);
    // The three bytes before the two 0xFF bytes show as "9B0"; the 0xFF bytes add no characters.
    const BYTE code[5] = {0x09, 0x0B, 0x00, 0xFF, 0xFF};
    doc->SetDtmfCode(code);
    doc->UpdateAllViews(nullptr);
    struct Shown {
        CWnd* list;
        int index;
        const char* text;
    };
    const Shown shown[] = {
        {&view->m_cbSquelch, 8, "8"},          {&view->m_cbSideKey1, 2, "Alarm"},
        {&view->m_cbTxTimeout, 4, "120"},      {&view->m_cbVoxLevel, 3, "4"},
        {&view->m_cbSideKey2, 1, "Scan"},      {&view->m_cbFmFreq, 105, "97M5"},
        {&view->m_cbScanMode, 1, "Time (TO)"}, {&view->m_cbVoice, 0, "Chinese"},
    };
    for (const Shown& s : shown) {
        EXPECT_EQ(ListOf(*s.list)->currentIndex(), s.index) << s.text;
        EXPECT_EQ(Selected(ListOf(*s.list)), s.text);
    }
    EXPECT_EQ(view->m_edDtmfCode.GetWindowText(), "9B0");

    // This pairs each check box with the setter of the setting it must show.
    const struct {
        UINT id;
        void (CRadvexDoc::*set)(int);
    } boxes[] = {
        {IDC_BEEP, &CRadvexDoc::SetBeep},
        {IDC_BATTERY_SAVE, &CRadvexDoc::SetBatterySave},
        {IDC_VOX, &CRadvexDoc::SetVox},
        {IDC_VOICE_FUNCTION, &CRadvexDoc::SetVoiceFunction},
        {IDC_SCAN_FUNCTION, &CRadvexDoc::SetScanFunction},
        {IDC_FM_RADIO, &CRadvexDoc::SetFmRadio},
    };
    // Each pass turns exactly one setting on and the rest off, so a box that reads another box's
    // setting shows as checked in the wrong pass.
    for (const auto& on : boxes) {
        // Comparing addresses picks out the table entry of the current pass.
        for (const auto& b : boxes) (doc->*b.set)(&b == &on ? 1 : 0);
        doc->UpdateAllViews(nullptr);
        for (const auto& b : boxes)
            EXPECT_EQ(Checked(view, b.id), &b == &on) << on.id << " " << b.id;
    }
}

// An image of all 0xFF (a rejected file) reads as the largest value of every setting.
TEST_F(SettingsPanel, AClearedImageShowsTheClampedMaximum) {
    doc->DeleteContents();
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(Selected(ListOf(view->m_cbSquelch)), "9");
    EXPECT_EQ(Selected(ListOf(view->m_cbTxTimeout)), "300");
    EXPECT_EQ(Selected(ListOf(view->m_cbSideKey1)), "TX power");
    EXPECT_EQ(Selected(ListOf(view->m_cbVoxLevel)), "5");
    EXPECT_EQ(Selected(ListOf(view->m_cbFmFreq)), "108M0");
    // The DTMF edit stays empty even though every other setting reads as its maximum.
    EXPECT_EQ(view->m_edDtmfCode.GetWindowText(), "");
    for (UINT id :
         {IDC_BEEP, IDC_BATTERY_SAVE, IDC_VOX, IDC_VOICE_FUNCTION, IDC_SCAN_FUNCTION, IDC_FM_RADIO})
        EXPECT_TRUE(Checked(view, id)) << id;
    // Every row's first cell must be empty after the image is cleared.
    for (int r = 1; r <= 16; ++r) EXPECT_EQ(Cell(r, 1), "") << r;
}

// Every list of the window opens below or above its box with at most the rows it allows and
// scrolls through the rest, never as a menu-like list laid over the box at its current entry,
// which some desktop styles open as tall as the screen.
TEST_F(SettingsPanel, ListsOpenBesideTheirBoxWithBoundedRows) {
    // Row 1 needs a channel so that its tone and W/N cells can open their lists.
    Program(1, "435", "435");
    struct Case {
        const char* name;
        std::function<QComboBox*()> open;  // shows the list's box, with an entry past the first
    };
    const Case cases[] = {
        {"squelch", [&] { return ListOf(view->m_cbSquelch); }},
        {"time-out", [&] { return ListOf(view->m_cbTxTimeout); }},
        {"band", [&] { return ListOf(view->m_cbFreqRange); }},
        {"tone cell",
         [&] {
             ClickCell(1, 2);
             // Index 100 puts the current entry far from the top, where an overlaid list would sit
             // well away from its first row.
             ToneList()->setCurrentIndex(100);
             return ToneList();
         }},
        {"W/N cell",
         [&] {
             ClickCell(1, 6);
             OptionList()->setCurrentIndex(OptionList()->count() - 1);
             return OptionList();
         }},
    };
    for (const Case& c : cases) {
        QComboBox* list = c.open();
        ASSERT_TRUE(list->isVisible()) << c.name;
        // The index must be past 0, since only then does a list laid over the box at its current
        // entry differ from one that opens beside it.
        ASSERT_GT(list->currentIndex(), 0) << c.name;
        list->showPopup();
        QApplication::processEvents();
        QWidget* popup = list->view()->window();
        ASSERT_TRUE(popup->isVisible()) << c.name;
        // Both rectangles are in global coordinates: the box is mapped from its origin and
        // compared with the popup's frame geometry.
        const QRect box(list->mapToGlobal(QPoint(0, 0)), list->size());
        const QRect open = popup->frameGeometry();
        // The popup must lie wholly below or wholly above the box.
        EXPECT_TRUE(open.top() >= box.bottom() || open.bottom() <= box.top())
            << c.name << ": the list covers its box";
        // The visible rows are the view's height over one row's height; for example, 300 / 20
        // gives 15, which must not exceed maxVisibleItems.
        const int rows = list->view()->height() / list->view()->sizeHintForRow(0);
        EXPECT_LE(rows, list->maxVisibleItems()) << c.name;
        list->hidePopup();
        QApplication::processEvents();
        // The two cell lists also get an Escape before the next case opens another list.
        if (list == ToneList() || list == OptionList()) Press(Qt::Key_Escape);
    }
}

}  // namespace

/*
 * Drives the channel grid of an editor window through the fixture's click, type and key helpers,
 * and checks both the grid's cells and the document's stored values after each step. The first
 * test pins down what an untouched document shows. The others cover the frequency editor with its
 * band limits and raster, how a receive value carries over to the transmit side only while the two
 * are equal, and the tone and option drop-down lists. They also cover Escape, Return and Tab, and
 * a change of interface language.
 */
#include <QAbstractItemView>

#include "EditorFixture.h"
#include "lang/LangString.h"
#include "platform/gui/SysInfo.h"

namespace {

using ChannelTable = EditorTest;

// Row 0 holds the headings and column 0 the channel numbers 1-16, so the grid is 17 rows by 11
// columns, with one fixed row and one fixed column.
TEST_F(ChannelTable, NewDocumentShowsEmptyChannelsWithOnlyTheReceiveColumnActive) {
    const CGridCtrl& grid = view->m_Grid;
    ASSERT_EQ(grid.GetRowCount(), 17);
    ASSERT_EQ(grid.GetColumnCount(), 11);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    // The heading row is taller (28) than the channel rows (21); row 16 is the last channel row.
    EXPECT_EQ(grid.GetRowHeight(0), 28);
    EXPECT_EQ(grid.GetRowHeight(16), 21);
    // The table's widths, but "Compander" needs two pixels more than its 70 leave.
    const int widths[11] = {40, 95, 85, 95, 85, 65, 55, 65, 70, 65, 72};
    for (int c = 0; c < 11; ++c) EXPECT_EQ(grid.GetColumnWidth(c), widths[c]) << c;
    EXPECT_FALSE(grid.IsRowResizeEnabled());
    EXPECT_FALSE(grid.IsColumnResizeEnabled());
    // Selection only of whole channels, for the edit commands; nothing is selected at first.
    EXPECT_TRUE(grid.m_bEnableSelection && grid.m_bRowSelection);
    EXPECT_EQ(grid.GetSelectedCount(), 0);

    // Headings come from the loaded language, so they are compared through LangChText rather than
    // literals; the next check then pins the English text of the receive column.
    for (int c = 0; c < 11; ++c) EXPECT_EQ(Cell(0, c), LangChText(c)) << c;
    EXPECT_EQ(Cell(0, 1), "RX Freq");
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(Cell(r, 0), std::to_string(r));
        // On an empty channel only column 1, the receive frequency, is open; columns 2-10 are
        // read-only, not editable and drawn in the grey text colour.
        EXPECT_FALSE(ReadOnly(r, 1)) << r;
        EXPECT_EQ(TextColour(r, 1), CLR_DEFAULT);
        for (int c = 1; c <= 10; ++c) EXPECT_EQ(Cell(r, c), "") << r << "," << c;
        for (int c = 2; c <= 10; ++c) {
            EXPECT_TRUE(ReadOnly(r, c)) << r << "," << c;
            EXPECT_FALSE(grid.IsCellEditable(r, c));
            EXPECT_EQ(TextColour(r, c), GetSysColor(COLOR_GRAYTEXT));
        }
    }
    // No in-place editor shows until a cell is clicked.
    EXPECT_FALSE(view->m_edFreq.IsWindowVisible());
    EXPECT_FALSE(view->m_cbTone.IsWindowVisible());
    EXPECT_FALSE(view->m_cbOption.IsWindowVisible());
}

// On a programmed channel, column 2 would open the tone list and column 7 the option list; on an
// empty one both clicks must do nothing and leave the document unmodified.
TEST_F(ChannelTable, ClickOnAGreyCellStartsNoEditor) {
    ClickCell(3, 2);
    ClickCell(3, 7);
    EXPECT_FALSE(view->m_cbTone.IsWindowVisible());
    EXPECT_FALSE(view->m_cbOption.IsWindowVisible());
    EXPECT_FALSE(view->m_Grid.m_bEditing);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ChannelTable, TypingAReceiveFrequencyCreatesASimplexChannel) {
    // UseBand(1) is needed because 145.5 MHz lies outside the new document's 400-480 MHz band,
    // where it would be stored as 400.00000.
    UseBand(1);
    ClickCell(1, 1);
    ASSERT_TRUE(view->m_edFreq.IsWindowVisible());
    EXPECT_TRUE(view->m_Grid.m_bEditing);
    // The editor takes the keyboard focus, so Type and Press reach it rather than the grid.
    EXPECT_EQ(Focus(), FreqEditor());
    Type("145.5");
    Press(Qt::Key_Return);

    EXPECT_FALSE(view->m_edFreq.IsWindowVisible());
    EXPECT_FALSE(view->m_Grid.m_bEditing);
    // Return closes the editor and gives the focus back to the grid.
    EXPECT_EQ(Focus(), view->m_Grid.Widget());
    EXPECT_EQ(doc->GetFreqText(1, true), "145.50000");
    // Giving an empty channel a receive frequency also sets its transmit frequency to the same
    // value.
    EXPECT_EQ(doc->GetFreqText(1, false), "145.50000");
    // 0xFFFF is the stored word for a tone of Off, checked here on both sides.
    EXPECT_EQ(ToneWord(1, true), 0xFFFF);
    EXPECT_EQ(ToneWord(1, false), 0xFFFF);
    EXPECT_TRUE(doc->IsModified());

    // A newly filled channel shows Off for both tones and the option defaults Yes, Wide and High,
    // then No for the last three columns.
    const char* expected[11] = {"1",    "145.50000", "Off", "145.50000", "Off", "Yes",
                                "Wide", "High",      "No",  "No",        "No"};
    for (int c = 0; c <= 10; ++c) EXPECT_EQ(Cell(1, c), expected[c]) << c;
    for (int c = 1; c <= 10; ++c) {
        EXPECT_FALSE(ReadOnly(1, c)) << c;
        EXPECT_EQ(TextColour(1, c), CLR_DEFAULT) << c;
    }
    EXPECT_TRUE(ReadOnly(2, 2));  // the next channel is still empty
}

TEST_F(ChannelTable, TransmitFrequencyFollowsTheReceiveFrequencyOnlyWhileEqual) {
    UseBand(1);
    struct Step {
        int col;
        const char* typed;
        const char* rx;
        const char* tx;
    };
    // Each step enters one value, in column 1 (receive) or column 3 (transmit), and states both
    // stored frequencies afterwards. The order matters: whether the transmit side follows depends
    // on whether the two were equal just before that step.
    const Step steps[] = {
        {1, "145.5", "145.50000", "145.50000"},
        {1, "146", "146.00000", "146.00000"},       // equal: both change
        {3, "147.0125", "146.00000", "147.01250"},  // the transmit side alone
        {1, "148", "148.00000", "147.01250"},       // no longer equal: only the receive side
        {3, "148", "148.00000", "148.00000"},
        {1, "149.1", "149.10000", "149.10000"},  // equal again: follows again
    };
    for (const Step& s : steps) {
        EnterFrequency(1, s.col, s.typed);
        EXPECT_EQ(doc->GetFreqText(1, true), s.rx) << s.typed;
        EXPECT_EQ(doc->GetFreqText(1, false), s.tx) << s.typed;
        EXPECT_EQ(Cell(1, 1), s.rx);
        EXPECT_EQ(Cell(1, 3), s.tx);
    }
}

TEST_F(ChannelTable, FrequenciesOutsideTheBandBecomeTheNearestLimit) {
    // 400-480 MHz: the band of a new document.
    struct Case {
        int col;
        const char* typed;
        const char* stored;
    };
    // Values above 480 become 480.00000 and values below 400 become 400.00000, in either column;
    // 480.00001 is over by one unit of the fifth decimal. The in-range 435.0031 is stored as
    // 435.00500, placed on the frequency raster.
    const Case cases[] = {
        {1, "999", "480.00000"},    {1, "1", "400.00000"},   {1, "480.00001", "480.00000"},
        {3, "399.99", "400.00000"}, {3, "500", "480.00000"}, {1, "435.0031", "435.00500"},
    };
    for (const Case& c : cases) {
        EnterFrequency(1, c.col, c.typed);
        // c.col == 1 picks the receive side for column 1 and the transmit side for column 3.
        EXPECT_EQ(doc->GetFreqText(1, c.col == 1), c.stored) << c.typed;
        EXPECT_EQ(Cell(1, c.col), c.stored) << c.typed;
    }
    EXPECT_TRUE(desktop.boxes.empty());  // no message for a value out of range
}

TEST_F(ChannelTable, ClearingTheReceiveFrequencyEmptiesTheChannelWithTheOptionDefaults) {
    UseBand(1);
    // Program sets both frequencies and both tones of channel 4, so the checks below also show the
    // tones being dropped when the channel is emptied.
    Program(4, "145.5", "146.1", "88.5", "D023N");
    // Every option away from its default, as the channel's own flags might hold them.
    doc->SetOption5(4, 1);
    doc->SetNarrow(4, 1);
    doc->SetHighPower(4, 0);
    doc->SetOption8(4, 0);
    doc->SetOption9(4, 0);
    doc->SetOption10(4, 0);
    // The setters above write the document only; UpdateAllViews redraws the grid, so the next
    // check sees Narrow.
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(Cell(4, 6), "Narrow");

    // An empty text in the receive column empties the whole channel.
    EnterFrequency(4, 1, "");

    // Clearing writes the default option values rather than keeping the flags set above, so the
    // emptied record holds the same values as a never-used one.
    EXPECT_TRUE(doc->IsChannelEmpty(4));
    EXPECT_EQ(doc->GetFreqText(4, false), "");
    EXPECT_EQ(ToneWord(4, true), 0xFFFF);
    EXPECT_EQ(ToneWord(4, false), 0xFFFF);
    EXPECT_EQ(doc->GetOption5(4), 0);    // Yes
    EXPECT_EQ(doc->GetNarrow(4), 0);     // Wide
    EXPECT_EQ(doc->GetHighPower(4), 1);  // High
    EXPECT_EQ(doc->GetOption8(4), 1);    // No
    EXPECT_EQ(doc->GetOption9(4), 1);    // No
    EXPECT_EQ(doc->GetOption10(4), 1);   // No
    EXPECT_TRUE(doc->IsModified());
    // The row then looks like an unused one: blank cells, with only column 1 open.
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(Cell(4, c), "") << c;
    EXPECT_FALSE(ReadOnly(4, 1));
    for (int c = 2; c <= 10; ++c) EXPECT_TRUE(ReadOnly(4, c)) << c;
}

// Clearing only the transmit frequency keeps the receive frequency and receive tone, stores the
// transmit tone as Off, and makes column 4 read-only and grey.
TEST_F(ChannelTable, ClearingTheTransmitFrequencyTurnsItsSignallingOffAndGreysItsColumn) {
    UseBand(1);
    Program(2, "145.5", "145.5", "88.5", "88.5");
    EnterFrequency(2, 3, "");

    EXPECT_EQ(doc->GetFreqText(2, true), "145.50000");
    EXPECT_EQ(doc->GetFreqText(2, false), "");
    EXPECT_EQ(doc->GetToneText(2, true), "88.5");
    EXPECT_EQ(ToneWord(2, false), 0xFFFF);
    EXPECT_EQ(Cell(2, 3), "");
    EXPECT_EQ(Cell(2, 4), "");
    EXPECT_FALSE(ReadOnly(2, 3));  // a transmit frequency can be entered again
    EXPECT_TRUE(ReadOnly(2, 4));
    EXPECT_EQ(TextColour(2, 4), GetSysColor(COLOR_GRAYTEXT));

    // Entering a transmit frequency again reopens column 4, which now shows Off rather than the
    // earlier 88.5.
    EnterFrequency(2, 3, "146");
    EXPECT_EQ(doc->GetFreqText(2, false), "146.00000");
    EXPECT_FALSE(ReadOnly(2, 4));
    EXPECT_EQ(Cell(2, 4), "Off");
}

TEST_F(ChannelTable, LeavingAnEmptyChannelUntouchedKeepsItsBytes) {
    // An empty channel as a radio may hold it: blank receive frequency, other bytes set.
    BYTE* record = doc->GetImage() + 16 * 5;
    const BYTE bytes[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x50, 0x45, 0x01,
                            0x50, 0x08, 0x23, 0x80, 0x12, 0x01, 0x02, 0x03};
    std::copy(bytes, bytes + 16, record);
    doc->UpdateAllViews(nullptr);
    // Record(5) snapshots the stored bytes so the whole record can be compared after the edit.
    const auto before = Record(5);

    ClickCell(5, 1);
    ASSERT_TRUE(view->m_edFreq.IsWindowVisible());
    // Escape stores the starting text again; for this blank receive frequency that store must
    // leave the record's other bytes and the modified flag unchanged.
    Press(Qt::Key_Escape);
    EXPECT_EQ(Record(5), before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(view->m_edFreq.IsWindowVisible());
}

TEST_F(ChannelTable, EscapeStoresTheStartingTextAgain) {
    struct Case {
        const char* name;
        BYTE rx[4];  // stored receive frequency, as a file may hold it
        const char* after;
        bool modified;
    };
    // Each case writes one stored frequency into channel 1, clears the modified flag, types over
    // the editor and presses Escape. The expected text and flag show that Escape stores the
    // starting text again, so a value the editor would change on storing is changed and marks the
    // document.
    const Case cases[] = {
        {"on the raster", {0x00, 0x25, 0x51, 0x43}, "435.12500", false},
        // 435.12300 lies off the raster: storing it again snaps it, a change to be saved.
        {"off the raster", {0x00, 0x23, 0x51, 0x43}, "435.12500", true},
        // 145.50000 lies below the 400-480 MHz band: the lower limit replaces it.
        {"outside the band", {0x00, 0x00, 0x55, 0x14}, "400.00000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE* record = doc->GetImage() + 16;
        std::copy(c.rx, c.rx + 4, record);
        std::copy(c.rx, c.rx + 4, record + 4);
        doc->UpdateAllViews(nullptr);
        // The flag is cleared after the setup so that only the store made by Escape can set it.
        doc->SetModifiedFlag(false);
        // start is the grid's text before the edit; after Escape the editor must hold it again.
        const std::string start = Cell(1, 1);

        ClickCell(1, 1);
        ASSERT_TRUE(view->m_edFreq.IsWindowVisible());
        Type("46");
        // The typed text has replaced the starting text entirely.
        EXPECT_EQ(FreqEditor()->text().toStdString(), "46");
        Press(Qt::Key_Escape);

        EXPECT_FALSE(view->m_edFreq.IsWindowVisible());
        EXPECT_EQ(Focus(), view->m_Grid.Widget());
        EXPECT_EQ(FreqEditor()->text().toStdString(), start);
        EXPECT_EQ(doc->GetFreqText(1, true), c.after);
        EXPECT_EQ(Cell(1, 1), c.after);
        EXPECT_EQ(doc->IsModified(), c.modified);
    }
}

TEST_F(ChannelTable, AnEqualFrequencyWrittenDifferentlyMarksTheDocumentModified) {
    Program(1, "435.125", "435.125");
    EnterFrequency(1, 1, "435.125");
    EXPECT_EQ(doc->GetFreqText(1, true), "435.12500");
    EXPECT_TRUE(doc->IsModified());

    // Cleared here so that entering the text exactly as the grid shows it can be seen to leave the
    // flag alone.
    doc->SetModifiedFlag(false);
    EnterFrequency(1, 1, "435.12500");
    EXPECT_FALSE(doc->IsModified());
}

// Tab ends the edit like Return and stores the value.
TEST_F(ChannelTable, TabEndsTheEditAndStores) {
    ClickCell(1, 1);
    Type("440");
    Press(Qt::Key_Tab);
    EXPECT_FALSE(view->m_edFreq.IsWindowVisible());
    EXPECT_EQ(doc->GetFreqText(1, true), "440.00000");
    EXPECT_EQ(Cell(1, 1), "440.00000");
}

TEST_F(ChannelTable, ReceiveToneCarriesTheTransmitToneOnlyWhileEqual) {
    Program(1, "435", "435");
    ClickCell(1, 2);
    ASSERT_TRUE(view->m_cbTone.IsWindowVisible());
    // The tone list opens on index 0, the Off entry, for a channel without a tone; each Down moves
    // one entry.
    EXPECT_EQ(ToneList()->currentIndex(), 0);
    Press(Qt::Key_Down);  // 56.0
    Press(Qt::Key_Down);  // 60.0
    Press(Qt::Key_Return);
    EXPECT_FALSE(view->m_cbTone.IsWindowVisible());
    EXPECT_EQ(doc->GetToneText(1, true), "60.0");
    // Both tones were equal (Off), so the receive choice is copied to the transmit side.
    EXPECT_EQ(doc->GetToneText(1, false), "60.0");
    EXPECT_EQ(Cell(1, 2), "60.0");
    EXPECT_EQ(Cell(1, 4), "60.0");
    EXPECT_TRUE(doc->IsModified());

    // A transmit tone never changes the receive tone.
    ClickCell(1, 4);
    ASSERT_TRUE(view->m_cbTone.IsWindowVisible());
    EXPECT_EQ(ToneList()->currentText().toStdString(), "60.0");
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(doc->GetToneText(1, true), "60.0");
    EXPECT_EQ(doc->GetToneText(1, false), "63.0");

    // Now they differ: the receive tone changes alone.
    ClickCell(1, 2);
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    EXPECT_EQ(doc->GetToneText(1, true), "56.0");
    EXPECT_EQ(doc->GetToneText(1, false), "63.0");
    EXPECT_EQ(Cell(1, 4), "63.0");
}

TEST_F(ChannelTable, EscapeInTheToneListKeepsTheStoredTone) {
    Program(1, "435", "435", "D023N", "D023N");
    ClickCell(1, 2);
    EXPECT_EQ(ToneList()->currentText().toStdString(), "D023N");
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(ToneList()->currentText().toStdString(), "D026N");
    // Moving the highlight changes nothing stored; Escape closes the list without storing the
    // highlighted D026N.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(view->m_cbTone.IsWindowVisible());
    EXPECT_EQ(doc->GetToneText(1, true), "D023N");
    EXPECT_EQ(doc->GetToneText(1, false), "D023N");
    EXPECT_FALSE(doc->IsModified());
}

// Besides the named Off entry, the list holds blank entries, and each of them stores Off as well.
// The two checked here are at index 162, right after D754N, and at index 268, the end of the list.
TEST_F(ChannelTable, BlankToneEntriesStoreOff) {
    Program(1, "435", "435", "D754N", "D754I");
    // The blank entry after the normal codes: one below D754N.
    ClickCell(1, 2);
    Press(Qt::Key_Down);
    EXPECT_EQ(ToneList()->currentIndex(), 162);
    EXPECT_EQ(ToneList()->currentText().toStdString(), "     ");
    Press(Qt::Key_Return);
    EXPECT_EQ(ToneWord(1, true), 0xFFFF);
    EXPECT_EQ(Cell(1, 2), "Off");
    EXPECT_TRUE(doc->IsModified());
    // The last entry of the list, after the inverted codes.
    ClickCell(1, 4);
    // End jumps to index 268, the last of the usual 269 entries.
    Press(Qt::Key_End);
    EXPECT_EQ(ToneList()->currentIndex(), 268);
    Press(Qt::Key_Return);
    EXPECT_EQ(ToneWord(1, false), 0xFFFF);
    EXPECT_EQ(Cell(1, 4), "Off");
}

TEST_F(ChannelTable, AToneNoEntryMatchesIsKeptUnlessAnotherIsChosen) {
    Program(1, "435", "435");
    BYTE* record = doc->GetImage() + 16;
    // 67.1 Hz (not in the table) received, 25.0 Hz (below the table) transmitted.
    record[8] = 0x71, record[9] = 0x06;
    record[10] = 0x50, record[11] = 0x02;
    doc->UpdateAllViews(nullptr);
    ASSERT_EQ(Cell(1, 2), "67.1");
    ASSERT_EQ(Cell(1, 4), "25.0");
    // before snapshots the record so that each close of the list below can be checked to leave it
    // byte for byte.
    const auto before = Record(1);

    struct Case {
        int col;
        Qt::Key key;
    };
    // For an unmatched tone, the list gains an extra entry at index 0 holding the shown text, so
    // it counts 270 while open and 269 after closing. Closing on that entry, with Escape, Return
    // or Tab, stores nothing.
    for (const Case& c : {Case{2, Qt::Key_Escape}, Case{2, Qt::Key_Return}, Case{2, Qt::Key_Tab},
                          Case{4, Qt::Key_Escape}, Case{4, Qt::Key_Return}}) {
        ClickCell(1, c.col);
        ASSERT_TRUE(view->m_cbTone.IsWindowVisible());
        EXPECT_EQ(ToneList()->count(), 270);
        EXPECT_EQ(ToneList()->currentIndex(), 0);
        EXPECT_EQ(ToneList()->currentText().toStdString(), Cell(1, c.col));
        Press(c.key);
        EXPECT_FALSE(view->m_cbTone.IsWindowVisible());
        EXPECT_EQ(ToneList()->count(), 269);
        EXPECT_EQ(Record(1), before) << "column " << c.col << " key " << c.key;
        EXPECT_FALSE(doc->IsModified());
    }

    // Choosing another entry stores it: the one after the unlisted tone is Off, then 56.0.
    ClickCell(1, 4);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(ToneList()->currentText().toStdString(), "56.0");
    Press(Qt::Key_Return);
    EXPECT_EQ(doc->GetToneText(1, false), "56.0");
    // The receive tone keeps its unlisted 67.1, because the two tones were not equal when the
    // transmit tone changed.
    EXPECT_EQ(doc->GetToneText(1, true), "67.1");
    EXPECT_TRUE(doc->IsModified());
    ClickCell(1, 2);
    // The receive side again gets the extra entry at index 0; one Down reaches Off, which stores
    // 0xFFFF, and the list drops back to 269 entries.
    EXPECT_EQ(ToneList()->currentIndex(), 0);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(ToneWord(1, true), 0xFFFF);
    EXPECT_EQ(ToneList()->count(), 269);
}

TEST_F(ChannelTable, OptionListStoresEachSelectionAtOnce) {
    Program(3, "435", "435");
    struct Case {
        int col;
        const char* first;
        const char* second;
        int (CRadvexDoc::*get)(int) const;
        int initial;
    };
    // Each case gives the column, its two list texts in order, the getter of the stored value, and
    // the index a freshly programmed channel shows. The stored value equals the list index, so
    // after one step the check expects 1 - initial.
    const Case cases[] = {
        {5, "Yes", "No", &CRadvexDoc::GetOption5, 0},
        {6, "Wide", "Narrow", &CRadvexDoc::GetNarrow, 0},
        {7, "Low", "High", &CRadvexDoc::GetHighPower, 1},
        {8, "Yes", "No", &CRadvexDoc::GetOption8, 1},
        {9, "Yes", "No", &CRadvexDoc::GetOption9, 1},
        {10, "Yes", "No", &CRadvexDoc::GetOption10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        doc->SetModifiedFlag(false);
        ClickCell(3, c.col);
        ASSERT_TRUE(view->m_cbOption.IsWindowVisible());
        ASSERT_EQ(OptionList()->count(), 2);
        EXPECT_EQ(OptionList()->itemText(0).toStdString(), c.first);
        EXPECT_EQ(OptionList()->itemText(1).toStdString(), c.second);
        EXPECT_EQ(OptionList()->currentIndex(), c.initial);
        // Down from index 0, or Up from index 1, moves to the other entry.
        Press(c.initial == 0 ? Qt::Key_Down : Qt::Key_Up);
        // Stored while the list is still open.
        EXPECT_TRUE(view->m_cbOption.IsWindowVisible());
        // The member-function pointer reads each column's option from the document without a
        // separate branch per column.
        EXPECT_EQ((doc->*c.get)(3), 1 - c.initial);
        EXPECT_EQ(Cell(3, c.col), c.initial == 0 ? c.second : c.first);
        EXPECT_TRUE(doc->IsModified());
        Press(Qt::Key_Return);
        EXPECT_FALSE(view->m_cbOption.IsWindowVisible());
        EXPECT_FALSE(view->m_Grid.m_bEditing);
        EXPECT_EQ((doc->*c.get)(3), 1 - c.initial);
    }
}

TEST_F(ChannelTable, EscapeInTheOptionListLeavesWhatWasStored) {
    Program(3, "435", "435");
    // Column 6 is W/N; the Down below stores Narrow at once, before Escape is pressed.
    ClickCell(3, 6);
    Press(Qt::Key_Down);
    EXPECT_EQ(doc->GetNarrow(3), 1);
    Press(Qt::Key_Escape);
    EXPECT_EQ(OptionList()->currentText().toStdString(), "Wide");  // the list went back
    EXPECT_EQ(doc->GetNarrow(3), 1);                               // the store stays
    EXPECT_EQ(Cell(3, 6), "Narrow");
    EXPECT_FALSE(view->m_cbOption.IsWindowVisible());
}

TEST_F(ChannelTable, LanguageChangeRewritesTextsWithoutRebuildingTheGrid) {
    Program(1, "435", "435", "", "D023N");
    view->m_Grid.SetColumnWidth(2, 123);  // as a user could have left it
    SetLanguagePath(m_dir + "/chinese.lang");
    doc->UpdateAllViews(nullptr);

    // The width of 123 surviving shows the grid was not rebuilt; only its texts were rewritten.
    EXPECT_EQ(view->m_Grid.GetColumnWidth(2), 123);
    EXPECT_EQ(view->m_Grid.GetRowCount(), 17);
    for (int c = 0; c <= 10; ++c) EXPECT_EQ(Cell(0, c), LangChText(c)) << c;
    EXPECT_NE(Cell(0, 1), "RX Freq");
    // The empty receive tone shows the new language's Off text, and the option cells switch
    // language too, while tone codes such as D023N stay as they are.
    EXPECT_EQ(Cell(1, 2), "关");
    EXPECT_EQ(Cell(1, 4), "D023N");
    EXPECT_EQ(Cell(1, 5), "是");
    EXPECT_EQ(Cell(1, 6), "宽");
    EXPECT_EQ(Cell(1, 7), "高");
    EXPECT_EQ(Cell(1, 8), "否");
    EXPECT_EQ(ToneList()->itemText(0).toStdString(), "关");
    // The settings lists outside the grid, here the transmit timeout list, are rewritten as well.
    EXPECT_EQ(ListOf(view->m_cbTxTimeout)->itemText(0).toStdString(), "关");

    // The off entry of the new language still stores off.
    ClickCell(1, 4);
    // Home selects index 0, the off entry, whose text changed with the language.
    Press(Qt::Key_Home);
    Press(Qt::Key_Return);
    EXPECT_EQ(ToneWord(1, false), 0xFFFF);
    EXPECT_EQ(Cell(1, 4), "关");
}

}  // namespace

namespace {

// Opening the list with the mouse must not end the edit; a click on an entry closes the popup and
// selects that entry, and Return then ends the edit and stores it.
TEST_F(ChannelTable, ToneListOpenedWithTheMouseStoresTheClickedEntry) {
    Program(1, "435", "435");
    ClickCell(1, 4);
    QComboBox* list = ToneList();
    ASSERT_TRUE(view->m_cbTone.IsWindowVisible());
    QAbstractItemView* popup = OpenWithMouse(list);
    ASSERT_TRUE(view->m_cbTone.IsWindowVisible()) << "opening the list ended the edit";
    ASSERT_TRUE(popup->isVisible());
    const QModelIndex entry = popup->model()->index(4, 0);   // 67.0
    // scrollTo makes the entry visible, so its visualRect gives a point inside the viewport; the
    // click lands in the middle of that row.
    popup->scrollTo(entry);
    const QPoint at(popup->viewport()->width() / 2, popup->visualRect(entry).center().y());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(list->currentText().toStdString(), "67.0");
    EXPECT_TRUE(view->m_cbTone.IsWindowVisible());  // still editing until the focus leaves
    Press(Qt::Key_Return);
    EXPECT_EQ(doc->GetToneText(1, false), "67.0");
    EXPECT_EQ(Cell(1, 4), "67.0");
}

}  // namespace

namespace {

// The option list stores on every change of selection, so the click alone writes Low before Return
// is pressed.
TEST_F(ChannelTable, OptionListOpenedWithTheMouseStoresTheClickedEntry) {
    Program(2, "435", "435");
    ClickCell(2, 7);
    QComboBox* list = OptionList();
    ASSERT_TRUE(view->m_cbOption.IsWindowVisible());
    QAbstractItemView* popup = OpenWithMouse(list);
    ASSERT_TRUE(view->m_cbOption.IsWindowVisible()) << "opening the list ended the edit";
    ASSERT_TRUE(popup->isVisible());
    const QModelIndex entry = popup->model()->index(0, 0);  // Low
    popup->scrollTo(entry);
    const QPoint at(popup->viewport()->width() / 2, popup->visualRect(entry).center().y());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    // Under AddressSanitizer about one click in eight is ignored by the open list (not yet
    // explained); a user clicks again, and so does the test, once.
    if (popup->isVisible()) {
        // Waiting longer than the double-click interval keeps the second click from being read as
        // a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    EXPECT_EQ(doc->GetHighPower(2), 0);
    EXPECT_EQ(Cell(2, 7), "Low");
    EXPECT_TRUE(doc->IsModified());
    Press(Qt::Key_Return);
    EXPECT_FALSE(view->m_cbOption.IsWindowVisible());
}

}  // namespace

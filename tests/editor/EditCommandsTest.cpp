// The edit commands on channels: undo and redo of every kind of change, row selection, the
// channel clipboard, delete, and the CSV files through the File menu; and the text boxes
// keeping their own edit keys.
#include <QClipboard>
#include <QMenu>
#include <vector>

#include "editor/EditorFixture.h"
#include "radio/ChannelTable.h"
#include "radio/ChannelText.h"

namespace {

// Block channel k is given 410 + k MHz, for example 411.12500 for k = 1, so each pasted row can be
// told apart by its frequency.
std::string BlockFreq(int k) { return std::to_string(410 + k) + ".12500"; }

// Adds helpers on top of the editor fixture: a full copy of the image for before-and-after
// comparison, clicks in the number column, keys sent to whichever widget has focus, and a standard
// three-channel setup.
class EditCommands : public EditorTest {
protected:
    // Copies the image, so a comparison sees the state at the time of the call and not later
    // edits.
    std::vector<BYTE> Image() const {
        return {doc->GetImage(), doc->GetImage() + CRadvexDoc::kImageSize};
    }
    QWidget* Grid() const { return view->m_Grid.Widget(); }
    // File > Import Channels of a file holding `text`, picked in the file dialog.
    void ImportCsv(const std::string& text) {
        // The file goes into the fixture's directory, and its path is queued in
        // desktop.openAnswers for the import command's file dialog to take.
        const std::string csv = m_dir + "/import.csv";
        FILE* f = std::fopen(csv.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        desktop.openAnswers.push_back(csv);
        frame->RouteCommand(ID_FILE_IMPORT_CHANNELS);
    }
    // Clicks the centre of column 0 of the row, which selects the whole channel instead of opening
    // an editor; Shift extends the selection and Ctrl toggles a row.
    void ClickNumber(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        CRect rect;
        ASSERT_TRUE(view->m_Grid.CellRect(row, 0, &rect));
        QTest::mouseClick(Grid(), Qt::LeftButton, modifiers,
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        QApplication::processEvents();
    }
    // Keys go to the focus widget, so while an editor is open they reach the editor and not the
    // grid.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    std::vector<int> Selected() const { return view->m_Grid.GetSelectedRows(); }
    // Channel 2 has unequal frequencies and tones, and channel 3 has no transmit frequency, so
    // copies cover those cases. The undo history is reset so the setup itself cannot be undone.
    void ThreeChannels() {
        Program(1, "446.00625", "446.00625", "67.0", "67.0");
        Program(2, "446.01250", "440.01250", "D023N", "D754I");
        Program(3, "446.01875", "");
        doc->ResetUndoHistory();
    }
    static std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }
};

TEST_F(EditCommands, EveryKindOfChangeIsOneStepOfUndoAndRedo) {
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // Each change is applied in turn and the image after it is recorded. Ctrl+Z then walks the
    // states back one at a time and redo walks them forward again, so every kind of change must be
    // exactly one undo step.
    const std::vector<Change> changes = {
        {"committed cell", [&] { EnterFrequency(4, 1, "430.5"); }},
        {"option cell",
         [&] {
             ClickCell(4, 6);
             QComboBox* list = OptionList();
             QTest::keyClick(list, Qt::Key_Down);
             Press(Qt::Key_Return);
         }},
        {"settings list", [&] { Pick(ListOf(view->m_cbSquelch), 4); }},
        {"band change",
         [&] {
             // desktop.answers answers the message box raised by the band change with OK.
             desktop.answers = {IDOK};
             Pick(ListOf(view->m_cbFreqRange), 1);
         }},
        {"paste",
         [&] {
             QApplication::clipboard()->setText("145.5\t\t145.5\t\tYes\tWide\tHigh\tNo\tNo\tNo\n");
             ClickNumber(2);
             Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"delete",
         [&] {
             ClickNumber(2);
             Key(Qt::Key_Delete);
         }},
        {"import",
         [&] {
             ImportCsv(
                 "Channel,RX Freq,RX CTC/DCS,TX Freq,TX CTC/DCS,Scan Add,W/N,Power,"
                 "Busy Lock,Scrambler,Compander\n7,150,,150,,Yes,Wide,High,No,No,No\n");
         }},
    };
    std::vector<std::vector<BYTE>> states{Image()};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        // Each change must alter the image; otherwise its undo step could not be told apart from
        // the one before.
        ASSERT_NE(Image(), states.back());
        EXPECT_TRUE(doc->IsModified());
        states.push_back(Image());
    }
    // The focus goes back to the grid so that Ctrl+Z reaches the document's undo and not an
    // editor's.
    view->m_Grid.SetFocus();
    QApplication::processEvents();
    // k runs from the last state down to 1; each Ctrl+Z undoes change k - 1.
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Image(), states[k - 1]) << changes[k - 1].name;
    }
    // Back where the document started: not modified, and the table shows it.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Cell(4, 1), "");
    // The band limit is back at its starting value once the band change is undone.
    EXPECT_EQ(doc->GetUpperLimit(), 48000000);
    EXPECT_FALSE(doc->CanUndo());
    // Redo alternates Ctrl+Y for odd k and Ctrl+Shift+Z for even k, so both shortcuts are
    // exercised.
    for (std::size_t k = 1; k < states.size(); ++k) {
        Key(k % 2 ? Qt::Key_Y : Qt::Key_Z,
            k % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Image(), states[k]) << changes[k - 1].name;
    }
    EXPECT_TRUE(doc->IsModified());
    // Channel 7 comes from the import, which is the last change redone.
    EXPECT_EQ(Cell(7, 1), "150.00000");
}

// Clicks in the number column select rows: a plain click replaces the selection, Shift extends it
// from the last click, and Ctrl toggles a single row, so Ctrl on row 4 removes it from 3-5.
TEST_F(EditCommands, RowsAreSelectedByTheirNumbersAndAValueCellStillEdits) {
    ClickNumber(3);
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    ClickNumber(5, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5}));
    ClickNumber(4, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 5}));
    ClickNumber(9, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 5, 9}));
    EXPECT_FALSE(view->m_edFreq.IsWindowVisible());

    ClickNumber(10);
    // Shift+Down extends the row selection downwards from the clicked row.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{10, 11, 12}));
    EXPECT_TRUE(view->m_Grid.IsCellSelected(11, 10));  // the whole row, drawn selected

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected().size(), 16u);

    // A click on a value cell clears the row selection and opens that cell's editor, yet
    // GetSelectedChannels still names the cell's channel, which is what the edit commands act on.
    ClickCell(2, 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(view->m_edFreq.IsWindowVisible());
    EXPECT_EQ(view->GetSelectedChannels(), (std::vector<int>{2}));
}

TEST_F(EditCommands, CopyAndPasteAtRowFifteenWritesTheChannelsThatFit) {
    ThreeChannels();
    ClickNumber(1);
    ClickNumber(3, Qt::ShiftModifier);
    // Ctrl+Insert copies; the clipboard gets the table writer's text for channels 1-3 with the
    // clipboard separator, starting with the Channel heading.
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), WriteChannelTable(*doc, {1, 2, 3}, kClipboardSeparator));
    EXPECT_EQ(Clipboard().substr(0, 8), "Channel\t");

    ClickNumber(15);
    Key(Qt::Key_V, Qt::ControlModifier);
    // Channels are compared through their English texts, so the check does not depend on the
    // interface language.
    EXPECT_EQ(ChannelTexts(*doc, 15, &EnglishText), ChannelTexts(*doc, 1, &EnglishText));
    EXPECT_EQ(ChannelTexts(*doc, 16, &EnglishText), ChannelTexts(*doc, 2, &EnglishText));
    EXPECT_EQ(Cell(16, 4), "D754I");
    // The pasted channel 16 has a receive frequency, so its option columns are open.
    EXPECT_FALSE(ReadOnly(16, 10));
    EXPECT_TRUE(doc->IsModified());
    // One paste, one step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc->IsChannelEmpty(15));
    EXPECT_TRUE(doc->IsChannelEmpty(16));
    EXPECT_FALSE(doc->IsModified());
}

// A copied block of `size` channels, channel k of it on 4(10+k).12500 MHz; with the header
// and channel column as the table copies, or the ten values alone as a spreadsheet may.
std::string Block(int size, bool asCopied = true) {
    std::string text;
    if (asCopied) {
        // The header line is the table's own headings joined by tabs, and every line ends in CR
        // LF.
        for (const char* heading : ChannelTableHeadings())
            text += std::string(text.empty() ? "" : "\t") + heading;
        text += "\r\n";
    }
    for (int k = 1; k <= size; ++k) {
        const std::string freq = BlockFreq(k);
        if (asCopied) text += std::to_string(k) + "\t";
        // The tone fields are left blank between tabs, and the options take their default values.
        text += freq + "\t\t" + freq + "\t\tYes\tWide\tHigh\tNo\tNo\tNo\r\n";
    }
    return text;
}

TEST_F(EditCommands, PasteGoesToTheTopOfTheSelectionAndNamesWhatDidNotFit) {
    // Each case makes a selection, pastes a block, and checks that line k of the block lands on
    // row top + k - 1 while every other row stays empty. A paste that runs past row 16 names its
    // leftover channels in one message.
    const struct {
        const char* name;
        std::function<void()> select;
        int top;   // the row that line 1 of the block must reach
        int size;  // channels in the block
        bool asCopied;
        const char* left;  // the message's list of what did not fit, or null for no message
    } kCases[] = {
        {"rows 10-12, 12 clicked last",
         [&] {
             ClickNumber(10);
             ClickNumber(12, Qt::ShiftModifier);
         },
         10, 3, true, nullptr},
        {"rows 10-12, 10 clicked last",
         [&] {
             ClickNumber(12);
             ClickNumber(10, Qt::ShiftModifier);
         },
         10, 3, true, nullptr},
        {"rows 10-12 by Shift+Down",
         [&] {
             ClickNumber(10);
             Key(Qt::Key_Down, Qt::ShiftModifier);
             Key(Qt::Key_Down, Qt::ShiftModifier);
         },
         10, 3, true, nullptr},
        {"Ctrl+A with the current cell in row 5",
         [&] {
             ClickNumber(5);
             Key(Qt::Key_A, Qt::ControlModifier);
         },
         1, 16, true, nullptr},
        {"rows 3 and 9 picked with Ctrl",
         [&] {
             ClickNumber(9);
             ClickNumber(3, Qt::ControlModifier);
         },
         3, 2, true, nullptr},
        {"no selection, current cell in row 14, exactly fits",
         [&] {
             ClickCell(14, 1);
             // Escape closes the editor the click opened, leaving no selected row, so the current
             // cell's row becomes the top of the paste.
             Press(Qt::Key_Escape);
         },
         14, 3, true, nullptr},
        {"no selection, current cell in row 15",
         [&] {
             ClickCell(15, 1);
             Press(Qt::Key_Escape);
         },
         15, 3, true, "Not pasted, by their numbers in the copy: 3"},
        {"rows 14-16, 16 clicked last, 16 channels",
         [&] {
             ClickNumber(14);
             ClickNumber(16, Qt::ShiftModifier);
         },
         14, 16, true, "Not pasted, by their numbers in the copy: 4-16"},
        {"a spreadsheet's values at row 15", [&] { ClickNumber(15); }, 15, 4, false,
         "Not pasted, by their lines in the copied text: 3, 4"},
    };
    // Every case is undone back to this image, so the cases do not affect each other.
    const std::vector<BYTE> fresh = Image();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        desktop.boxes.clear();
        QApplication::clipboard()->setText(QString::fromStdString(Block(c.size, c.asCopied)));
        c.select();
        ASSERT_FALSE(view->m_edFreq.IsWindowVisible());
        Key(Qt::Key_V, Qt::ControlModifier);
        for (int row = 1; row <= 16; ++row) {
            // k is the block channel expected on this row; for example, top 15 and row 16 give k =
            // 2, that is 412.12500.
            const int k = row - c.top + 1;
            EXPECT_EQ(Cell(row, 1), k >= 1 && k <= c.size ? BlockFreq(k) : "") << "row " << row;
        }
        if (c.left) {
            ASSERT_EQ(desktop.boxes.size(), 1u);
            const std::string& text = desktop.boxes[0].text;
            EXPECT_NE(text.find(c.left), std::string::npos) << text;
            EXPECT_NE(text.find("from channel " + std::to_string(c.top)), std::string::npos)
                << text;
        } else {
            // The streamed text is evaluated only when the check fails, which is exactly when
            // boxes[0] exists.
            EXPECT_TRUE(desktop.boxes.empty()) << desktop.boxes[0].text;
        }
        // What fitted is one step, undone at once.
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Image(), fresh);
        EXPECT_FALSE(doc->IsModified());
    }
}

// With the Chinese language loaded, the whole message, its counts and channel numbers included,
// comes out as the Chinese text: four copied, three placed from channel 14 to 16, and copy number
// 4 named as not pasted.
TEST_F(EditCommands, PasteMessageIsInTheInterfaceLanguage) {
    SetLanguagePath(m_dir + "/chinese.lang");
    doc->UpdateAllViews(nullptr);
    QApplication::clipboard()->setText(QString::fromStdString(Block(4)));
    ClickNumber(14);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text,
              "复制的 4 个信道中，从信道 14 到信道 16 只能放下 3 个。\n"
              "未粘贴的信道（按复制时的编号）：4");
}

// A right-click in the number column opens the edit menu only when rows are selected.
TEST_F(EditCommands, RightClickOnSelectedRowsOpensTheEditCommands) {
    ThreeChannels();
    QApplication::clipboard()->clear();
    const auto rightClick = [&](int row) {
        CRect rect;
        ASSERT_TRUE(view->m_Grid.CellRect(row, 0, &rect));
        QTest::mouseClick(Grid(), Qt::RightButton, Qt::NoModifier,
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        QApplication::processEvents();
    };
    // No selection: the grid's rule shows no menu.
    rightClick(2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    ClickNumber(2);
    ClickNumber(3, Qt::ShiftModifier);
    rightClick(2);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The Edit menu's items, texts and states: Paste is grey with an empty clipboard.
    CMenu* edit = frame->GetMenu();
    ASSERT_NE(edit, nullptr);
    const UINT ids[] = {ID_EDIT_CUT, ID_EDIT_COPY,      ID_EDIT_PASTE, ID_EDIT_CLEAR,
                        0,           ID_EDIT_SELECT_ALL};
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), int(std::size(ids)));
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        if (ids[i] == 0) {
            EXPECT_TRUE(actions[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(actions[i]->text().toStdString(), edit->GetMenuString(ids[i], MF_BYCOMMAND));
        EXPECT_EQ(actions[i]->isEnabled(), view->IsEditCommandEnabled(ids[i]));
        // The clipboard was cleared at the start, so Paste is the only grey item.
        EXPECT_EQ(actions[i]->isEnabled(), ids[i] != ID_EDIT_PASTE);
    }
    // Copy, chosen with the mouse, copies the selected channels.
    const QPoint copyAt = menu->actionGeometry(actions[1]).center();
    QTest::mouseMove(menu, copyAt);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, copyAt);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Clipboard(), WriteChannelTable(*doc, {2, 3}, kClipboardSeparator));

    // Paste is offered now, and Delete from the menu empties the selected channels.
    rightClick(3);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Index 2 is Paste, now enabled because the clipboard holds the copied channels; index 3,
    // Delete, is triggered directly.
    EXPECT_TRUE(menu->actions()[2]->isEnabled());
    menu->actions()[3]->trigger();
    menu->close();
    QApplication::processEvents();
    EXPECT_TRUE(doc->IsChannelEmpty(2));
    EXPECT_TRUE(doc->IsChannelEmpty(3));
    EXPECT_FALSE(doc->IsChannelEmpty(1));
    EXPECT_EQ(Cell(2, 1), "");
}

TEST_F(EditCommands, CutAndDeleteEmptyTheChannelsAsAnEmptyReceiveFrequencyDoes) {
    ThreeChannels();
    ClickNumber(2);
    // Shift+Delete cuts: it copies channel 2 to the clipboard, then empties the channel.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_NE(Clipboard().find("446.01250"), std::string::npos);
    EXPECT_TRUE(doc->IsChannelEmpty(2));
    EXPECT_EQ(doc->GetImage()[16 * 2 + 12] & 0x7D, 0x69);
    EXPECT_EQ(Cell(2, 2), "");
    EXPECT_TRUE(ReadOnly(2, 2));

    // Clicking an option cell opens its list with the focus, so Delete goes to the list and leaves
    // the channel alone; only once the grid has the focus again does Delete empty channel 3.
    ClickCell(3, 5);  // no row selected: the current cell's channel
    Key(Qt::Key_Delete);  // in the open option list: not for the channel
    EXPECT_FALSE(doc->IsChannelEmpty(3));
    view->m_Grid.SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_Delete);
    EXPECT_TRUE(doc->IsChannelEmpty(3));
    EXPECT_FALSE(doc->IsChannelEmpty(1));
}

TEST_F(EditCommands, APasteWithAValueOutsideTheBandIsRefusedWithOneMessage) {
    ThreeChannels();
    const std::vector<BYTE> before = Image();
    // The second line's frequencies both lie outside the 400-480 MHz band. The whole paste is
    // refused with one message naming both values, nothing changes and no undo step is recorded,
    // whereas a typed value would be moved to the nearest limit.
    QApplication::clipboard()->setText(
        "446.5\t\t446.5\t\tYes\tWide\tHigh\tNo\tNo\tNo\n"
        "150.5\t\t520.5\t\tYes\tWide\tHigh\tNo\tNo\tNo\n");
    ClickNumber(5);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_NE(desktop.boxes[0].text.find("150.5"), std::string::npos);
    EXPECT_NE(desktop.boxes[0].text.find("520.5"), std::string::npos);
    EXPECT_EQ(Image(), before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(EditCommands, AnOpenEditorKeepsItsOwnTextUndoCutAndPaste) {
    ThreeChannels();
    const std::vector<BYTE> before = Image();
    ClickCell(1, 1);
    // While the frequency editor has the focus, its edit keys change only its own text; the image
    // and the undo history stay untouched, and Escape discards the edit.
    QLineEdit* editor = FreqEditor();
    ASSERT_TRUE(editor->hasFocus());
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    // End followed by Backspace removes the last digit.
    EXPECT_EQ(editor->text().toStdString(), "446.0062");
    Key(Qt::Key_Z, Qt::ControlModifier);  // the box's own undo
    EXPECT_EQ(editor->text().toStdString(), "446.00625");
    Key(Qt::Key_A, Qt::ControlModifier);  // the box's own select all
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->text().toStdString(), "");
    // Ctrl+X placed the editor's text on the system clipboard.
    EXPECT_EQ(Clipboard(), "446.00625");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text().toStdString(), "446.00625");
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);  // Del deletes a character here
    EXPECT_EQ(editor->text().toStdString(), "46.00625");
    EXPECT_EQ(Image(), before);  // nothing reached the channels
    EXPECT_FALSE(doc->CanUndo());
    Key(Qt::Key_Escape);
    EXPECT_EQ(Image(), before);
}

// The channels are exported through the File menu, the three are cleared, and the same file is
// imported again; the image must equal the exported one, D754I included.
TEST_F(EditCommands, ExportWritesTheCsvFileTheImportReadsBack) {
    ThreeChannels();
    const std::vector<BYTE> before = Image();
    const std::string csv = m_dir + "/plan.csv";
    desktop.saveAnswers.push_back(csv);
    frame->RouteCommand(ID_FILE_EXPORT_CHANNELS);
    for (int n = 1; n <= 3; ++n) ClearChannel(*doc, n);
    doc->UpdateAllViews(nullptr);
    desktop.openAnswers.push_back(csv);
    frame->RouteCommand(ID_FILE_IMPORT_CHANNELS);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(Cell(2, 4), "D754I");
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(EditCommands, AnImportWithErrorsListsThemAndChangesNothing) {
    ThreeChannels();
    const std::vector<BYTE> before = Image();
    ImportCsv(
        "Channel,RX Freq,RX CTC/DCS,TX Freq,TX CTC/DCS,Scan Add,W/N,Power,Busy Lock,"
        "Scrambler,Compander\n1,446.1,,446.1,,Yes,Wide,High,No,No,No\n"
        "17,446.1,,446.1,,Yes,Wide,High,No,No,No\n");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_NE(desktop.boxes[0].text.find("Line 3, column 1 (Channel)"), std::string::npos)
        << desktop.boxes[0].text;
    EXPECT_EQ(Image(), before);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace

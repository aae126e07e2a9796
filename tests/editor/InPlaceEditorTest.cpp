#include "EditorFixture.h"
#include "editor/DtmfEdit.h"
#include "editor/FreqEdit.h"

namespace {

using InPlaceEditor = EditorTest;

// What the frequency editor holds after the keys, typed into an empty channel's cell.
TEST_F(InPlaceEditor, FrequencyEditorTakesDigitsAndOneFullStop) {
    struct Case {
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"435.12.5", "435.125"},       // the second full stop is dropped
        {"4a3-5 ,x1", "4351"},         // letters, signs, blanks and commas are dropped
        {"145.1234567", "145.12345"},  // the tenth character is refused
        {"1234567890", "123456789"},  {".5", ".5"},
    };
    for (const Case& c : cases) {
        ClickCell(1, 1);
        ASSERT_EQ(Focus(), FreqEditor());
        Type(c.keys);
        EXPECT_EQ(FreqEditor()->text().toStdString(), c.text) << c.keys;
        Press(Qt::Key_Escape);
    }
}

// Delete is a key, not a character, whatever text the window system gives it: X11 gives
// U+007F, which the character filter would refuse.
TEST_F(InPlaceEditor, BackspaceAndDeleteStillEdit) {
    struct Case {
        const char* name;
        QString deleteText;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"no text", QString(), Qt::NoModifier},
        {"X11 text", QString(QChar(0x7F)), Qt::NoModifier},
        {"keypad, X11 text", QString(QChar(0x7F)), Qt::KeypadModifier},
    };
    for (const Case& c : cases) {
        ClickCell(1, 1);
        Type("435.1255");
        Press(Qt::Key_Backspace);
        EXPECT_EQ(FreqEditor()->text().toStdString(), "435.125") << c.name;
        Press(Qt::Key_Home);
        QTest::sendKeyEvent(QTest::Click, FreqEditor(), Qt::Key_Delete, c.deleteText, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(FreqEditor()->text().toStdString(), "35.125") << c.name;
        Press(Qt::Key_Escape);
    }
}

// The grid below its last row is no cell: a press there leaves the open edit alone.
TEST_F(InPlaceEditor, APressBelowTheLastRowKeepsTheEditOpen) {
    ClickCell(1, 1);
    Type("435.125");
    CRect last;
    ASSERT_TRUE(view->m_Grid.CellRect(16, 1, &last));
    QWidget* grid = view->m_Grid.Widget();
    const QPoint below((last.left + last.right) / 2, last.bottom + 10);
    ASSERT_LT(below.y(), grid->height());
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, below);
    QApplication::processEvents();
    EXPECT_TRUE(view->m_edFreq.IsWindowVisible());
    EXPECT_EQ(Focus(), FreqEditor());
    EXPECT_EQ(FreqEditor()->text().toStdString(), "435.125");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->IsChannelEmpty(1));
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(1, 1), "435.12500");
}

TEST_F(InPlaceEditor, SelectedTextWithAFullStopRefusesAnother) {
    Program(1, "435.125", "435.125");
    ClickCell(1, 1);
    // The editor opens with its whole text selected.
    EXPECT_EQ(FreqEditor()->selectedText().toStdString(), "435.12500");
    Type(".");
    EXPECT_EQ(FreqEditor()->text().toStdString(), "435.12500");
    Type("4");  // a digit replaces the selection
    EXPECT_EQ(FreqEditor()->text().toStdString(), "4");
    Type(".");
    EXPECT_EQ(FreqEditor()->text().toStdString(), "4.");
    Press(Qt::Key_Escape);
    EXPECT_EQ(doc->GetFreqText(1, true), "435.12500");
}

TEST_F(InPlaceEditor, FrequencyEditorSitsOverTheEditedCell) {
    Program(7, "435.125", "435.125");
    ClickCell(7, 3);
    CRect cell;
    ASSERT_TRUE(view->m_Grid.CellRect(7, 3, &cell));
    view->m_Grid.ClientToScreen(&cell);
    CRect editor;
    view->m_edFreq.GetWindowRect(&editor);
    EXPECT_EQ(editor, cell);
    EXPECT_EQ(view->m_edFreq.GetOwner(), &view->m_Grid);
    EXPECT_EQ(view->m_Grid.GetEditingRect().Width(), cell.Width());
    Press(Qt::Key_Escape);
}

TEST(FreqEditKeys, FilterTable) {
    struct Case {
        UINT ch;
        const char* text;
        bool passes;
    };
    const Case cases[] = {
        {'0', "", true},      {'9', "435", true}, {VK_BACK, "435.1", true}, {'.', "435", true},
        {'.', "435.", false}, {'.', ".", false},  {'a', "", false},         {'-', "", false},
        {' ', "", false},     {'\r', "", false},  {0x1B, "", false},        {0x7F, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFreqEdit::IsFreqChar(c.ch, c.text), c.passes) << c.ch << " after " << c.text;
}

TEST_F(InPlaceEditor, DtmfCodeReadsAndShowsFiveSymbols) {
    struct Case {
        const char* text;
        BYTE code[5];
        const char* shown;
    };
    const Case cases[] = {
        {"1a", {0x01, 0x0A, 0xFF, 0xFF, 0xFF}, "1A"},
        {"", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {"12A", {0x01, 0x02, 0x0A, 0xFF, 0xFF}, "12A"},
        {"0dD90", {0x00, 0x0D, 0x0D, 0x09, 0x00}, "0DD90"},
        {"1E2", {0x01, 0xFF, 0xFF, 0xFF, 0xFF}, "1"},  // the first non-symbol ends the code
    };
    CDtmfEdit& field = view->m_edDtmfCode;
    for (const Case& c : cases) {
        field.SetWindowText(c.text);
        BYTE code[5];
        field.GetCode(code);
        EXPECT_TRUE(std::equal(code, code + 5, c.code)) << c.text;
        field.SetCode(code);
        EXPECT_EQ(field.GetWindowText(), c.shown) << c.text;
    }
    const BYTE stops[5] = {0x01, 0x0E, 0x02, 0x03, 0x04};
    field.SetCode(stops);
    EXPECT_EQ(field.GetWindowText(), "1");
}

TEST_F(InPlaceEditor, DtmfFieldFiltersKeysAndStoresWhenItLosesTheFocus) {
    // Hidden on this model; shown here to reach what it does when a model shows it.
    CDtmfEdit& field = view->m_edDtmfCode;
    field.ShowWindow(SW_SHOW);
    field.EnableWindow(true);
    field.SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(CWnd::GetFocus(), &field);
    Type("1x#a*D9E7");
    EXPECT_EQ(field.GetWindowText(), "1aD97");
    Type("5");
    EXPECT_EQ(field.GetWindowText(), "1aD97");  // five at most
    EXPECT_FALSE(doc->IsModified());

    view->m_Grid.SetFocus();
    QApplication::processEvents();
    BYTE code[5];
    doc->GetDtmfCode(code);
    const BYTE expected[5] = {0x01, 0x0A, 0x0D, 0x09, 0x07};
    EXPECT_TRUE(std::equal(code, code + 5, expected));
    EXPECT_TRUE(doc->IsModified());

    // Leaving it again unchanged stores nothing.
    doc->SetModifiedFlag(false);
    field.SetFocus();
    view->m_Grid.SetFocus();
    QApplication::processEvents();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(InPlaceEditor, ToneListHoldsEveryChoiceInOrder) {
    Program(1, "435", "435");
    view->m_cbTone.FillToneList();
    QComboBox* list = ToneList();
    ASSERT_EQ(list->count(), 269);
    struct Entry {
        int index;
        const char* text;
    };
    const Entry entries[] = {{0, "Off"},     {1, "56.0"},    {4, "67.0"},    {56, "260.0"},
                             {57, "D023N"},  {161, "D754N"}, {162, "     "}, {163, "D023I"},
                             {267, "D754I"}, {268, "     "}};
    for (const Entry& e : entries) EXPECT_EQ(list->itemText(e.index).toStdString(), e.text);
}

}  // namespace

namespace {

// The lists over narrow cells get a style of their own; they keep the form's font all the same,
// closed and open.
TEST_F(InPlaceEditor, CellListsKeepTheFormsFont) {
    const QFont form = view->Widget()->font();
    for (QComboBox* list : {ToneList(), OptionList()}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->font(), form);
        EXPECT_EQ(list->view()->font(), form);
    }
}

}  // namespace

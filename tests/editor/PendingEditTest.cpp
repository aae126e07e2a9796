// An edit still open over a cell or in a field when a command or a band change comes, and the
// option lists drawn over their narrow cells.
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <cstdlib>

#include "EditorFixture.h"
#include "lang/LangString.h"

namespace {

using PendingEdit = EditorTest;

// The wheel changes the band list without taking the focus from the open editor. The typed
// frequency is stored before the question; after a confirmed change nothing of it comes back
// into the new band's data.
TEST_F(PendingEdit, BandChangeByTheWheelStoresTheOpenEditFirst) {
    for (const int answer : {IDCANCEL, IDOK}) {
        UseBand(2);
        ClickCell(1, 1);
        Type("435.125");
        QComboBox* bands = ListOf(view->m_cbFreqRange);
        ASSERT_EQ(bands->currentIndex(), 2);
        desktop.answers = {answer};
        const QPointF at = QPointF(bands->rect().center());
        QWheelEvent wheel(at, bands->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bands, &wheel);
        QApplication::processEvents();
        ASSERT_EQ(desktop.boxes.size(), 1u) << answer;
        desktop.boxes.clear();
        EXPECT_FALSE(view->m_edFreq.IsWindowVisible()) << answer;

        // A click on another cell is where a still open editor would store its text.
        ClickCell(2, 1);
        Press(Qt::Key_Escape);
        if (answer == IDCANCEL) {
            EXPECT_EQ(bands->currentIndex(), 2);
            EXPECT_EQ(doc->GetFreqText(1, true), "435.12500");
        } else {
            EXPECT_EQ(bands->currentIndex(), 1);
            EXPECT_TRUE(doc->IsChannelEmpty(1));
            EXPECT_EQ(Cell(1, 1), "");
        }
    }
}

// The DTMF field stores its code when it loses the focus; a command stores it first and leaves
// the field with the focus, as the user left it.
TEST_F(PendingEdit, SaveStoresTheDtmfFieldAndLeavesItTheFocus) {
    CDtmfEdit& field = view->m_edDtmfCode;
    field.ShowWindow(SW_SHOW);
    field.EnableWindow(true);
    field.SetFocus();
    QApplication::processEvents();
    Type("12A");
    const std::string path = m_dir + "/saved.qmd";
    desktop.saveAnswers = {path};
    ASSERT_TRUE(frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0));
    BYTE code[5];
    doc->GetDtmfCode(code);
    const BYTE expected[5] = {0x01, 0x02, 0x0A, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(code, code + 5, expected));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(CWnd::GetFocus(), &field);
    Type("B");
    EXPECT_EQ(field.GetWindowText(), "12AB");
}

// The closed list over the cell shows its entry whole, in every option column and language,
// as the cell itself does.
TEST_F(PendingEdit, OptionListsShowTheirWholeTextOverTheCell) {
    for (const char* language : {"english", "chinese"}) {
        SetLanguagePath(m_dir + "/" + language + ".lang");
        Program(1, "435", "435");
        for (int col = 5; col <= 10; ++col) {
            ClickCell(1, col);
            QComboBox* list = OptionList();
            ASSERT_TRUE(view->m_cbOption.IsWindowVisible()) << col;
            // Exactly over the cell: the text must fit the cell's width, not a wider list.
            CRect cell;
            ASSERT_TRUE(view->m_Grid.CellRect(1, col, &cell));
            EXPECT_LE(std::abs(list->width() - (cell.right - cell.left)), 1) << col;
            for (int i = 0; i < list->count(); ++i) {
                list->setCurrentIndex(i);
                QStyleOptionComboBox option;
                option.initFrom(list);
                option.currentText = list->currentText();
                option.editable = false;
                option.frame = list->hasFrame();
                const QRect field = list->style()->subControlRect(
                    QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
                // The label is drawn one pixel inside the field on either side.
                const int needed =
                    list->fontMetrics().horizontalAdvance(list->currentText()) + 2;
                EXPECT_GE(field.width(), needed)
                    << language << " column " << col << " \"" << list->currentText().toStdString()
                    << "\"";
            }
            Press(Qt::Key_Escape);
        }
    }
}

}  // namespace

#pragma once
// A program folder of its own (setting.ini and both language files from data/), a new document
// opened through the single-document template with a 900 x 650 frame, and helpers that drive the
// form as a user does: click a cell, type, press keys, pick list entries.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppPaths.h"
#include "app/AppState.h"
#include "editor/RadvexView.h"
#include "platform/core/ProgramDir.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/DropDownList.h"
#include "platform/gui/FrameWnd.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "support/FakeDesktop.h"

class TestFrame : public CFrameWnd {
public:
    static inline CSize s_size{900, 650};  // the main window's size before the form fits it

protected:
    int OnCreate() override {
        if (CFrameWnd::OnCreate() == -1) return -1;
        SetWindowPos(0, 0, s_size.cx, s_size.cy);
        return 0;
    }
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseDropDownListsThroughout();  // as the program does before its first window
        char pattern[] = "/tmp/radvex-editor-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        namespace fs = std::filesystem;
        const fs::path data = fs::path(RADVEX_SOURCE_DIR) / "data";
        for (const char* name : {"setting.ini", "english.lang", "chinese.lang"})
            fs::copy_file(data / name, fs::path(m_dir) / name);
        platform::SetProgramDirectoryOverride(m_dir);
        ASSERT_TRUE(SetupPaths());
        SetLanguagePath(m_dir + "/english.lang");

        m_template = CSingleDocTemplate::Make<CRadvexDoc, TestFrame, CRadvexView>(IDR_MAINFRAME);
        SkipClearFlag() = true;
        ASSERT_NE(m_template->OpenDocumentFile(""), nullptr);
        doc = static_cast<CRadvexDoc*>(m_template->GetDocument());
        frame = m_template->GetFrame();
        view = dynamic_cast<CRadvexView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        QWidget* window = frame->Widget();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QApplication::processEvents();
    }

    void TearDown() override {
        m_template.reset();
        QApplication::processEvents();
        platform::SetProgramDirectoryOverride("");
        std::filesystem::remove_all(m_dir);
    }

    // A click on a cell of the table: the grid asks the view to edit it on release.
    void ClickCell(int row, int col) {
        CRect rect;
        ASSERT_TRUE(view->m_Grid.CellRect(row, col, &rect)) << row << "," << col;
        const QPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        QTest::mouseClick(view->m_Grid.Widget(), Qt::LeftButton, Qt::NoModifier, centre);
        QApplication::processEvents();
    }

    static QWidget* Focus() { return QApplication::focusWidget(); }

    static void Type(const std::string& keys) {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClicks(Focus(), QString::fromStdString(keys));
        QApplication::processEvents();
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClick(Focus(), key, modifiers);
        QApplication::processEvents();
    }

    // Clicks the cell, replaces its whole text (the editor starts with all of it selected) and
    // ends the edit with Enter.
    void EnterFrequency(int row, int col, const std::string& text) {
        ClickCell(row, col);
        ASSERT_TRUE(view->m_edFreq.IsWindowVisible());
        if (text.empty())
            Press(Qt::Key_Backspace);
        else
            Type(text);
        Press(Qt::Key_Return);
    }

    QLineEdit* FreqEditor() const { return qobject_cast<QLineEdit*>(view->m_edFreq.Widget()); }
    QComboBox* ToneList() const { return qobject_cast<QComboBox*>(view->m_cbTone.Widget()); }
    QComboBox* OptionList() const { return qobject_cast<QComboBox*>(view->m_cbOption.Widget()); }
    static QComboBox* ListOf(CWnd& wnd) { return qobject_cast<QComboBox*>(wnd.Widget()); }

    // Picks entry index of a list as a user does: focus it and move with the arrow keys.
    static void Pick(QComboBox* list, int index) {
        list->setFocus();
        QApplication::processEvents();
        for (int steps = list->count(); steps > 0 && list->currentIndex() != index; --steps)
            QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }

    // Opens a drop-down list with a click, as a user does, and returns its open list. When the
    // machine is so slow that opening takes longer than a double-click, Qt reads the click's
    // own release as a choice of the entry under the pointer and closes the list again; the
    // click is then made once more. Waits out the time in which the list ignores a hasty click.
    static QAbstractItemView* OpenWithMouse(QComboBox* list) {
        for (int attempt = 0; attempt < 3 && !list->view()->isVisible(); ++attempt) {
            QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->rect().center());
            QApplication::processEvents();
        }
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        return list->view();
    }

    std::string Cell(int row, int col) const { return view->m_Grid.GetCellText(row, col); }
    bool ReadOnly(int row, int col) const {
        return (view->m_Grid.GetCellState(row, col) & GVIS_READONLY) != 0;
    }
    COLORREF TextColour(int row, int col) const {
        GridItem item;
        item.row = row;
        item.col = col;
        item.mask = GVIF_FGCLR;
        view->m_Grid.GetCellItem(&item);
        return item.crFgClr;
    }

    std::array<BYTE, 16> Record(int n) const {
        std::array<BYTE, 16> r;
        std::copy_n(doc->GetImage() + 16 * n, 16, r.begin());
        return r;
    }
    // Signalling field of channel n as hi << 8 | lo.
    int ToneWord(int n, bool rx) const {
        const BYTE* r = doc->GetImage() + 16 * n + (rx ? 8 : 10);
        return r[1] << 8 | r[0];
    }

    // A cleared image with the defaults of band variant k (0: 400-470 MHz, 1: 136-174 MHz,
    // 2: 400-480 MHz of a new document), shown by a full refresh.
    void UseBand(int k) {
        doc->DeleteContents();
        doc->ApplyModel(k);
        doc->UpdateAllViews(nullptr);
        doc->SetModifiedFlag(false);
    }

    // A channel in use as a file could hold it, shown by a full refresh.
    void Program(int n, const std::string& rx, const std::string& tx,
                 const std::string& rxTone = "", const std::string& txTone = "") {
        doc->SetFreqText(n, true, rx);
        doc->SetFreqText(n, false, tx);
        doc->SetToneText(n, true, rxTone);
        doc->SetToneText(n, false, txTone);
        doc->UpdateAllViews(nullptr);
        doc->SetModifiedFlag(false);
    }

    FakeDesktop desktop;
    std::string m_dir;
    std::unique_ptr<CSingleDocTemplate> m_template;
    CRadvexDoc* doc = nullptr;
    CFrameWnd* frame = nullptr;
    CRadvexView* view = nullptr;
};

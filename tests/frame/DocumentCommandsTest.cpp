// The document's commands as the user reaches them in the running program: every way to Save
// asks the document's own question, and an edit still open in a cell belongs to the document
// before anything saves or closes it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

#include "editor/RadvexView.h"
#include "platform/gui/RecentFileList.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "support/AppRun.h"

using apprun::AppRun;

namespace {

constexpr unsigned kSaveQuestion = MB_OKCANCEL | MB_ICONEXCLAMATION;
constexpr std::size_t kImageOffset = 48;  // signature and reserved bytes come first

// The running program with a document saved to a file of its own, shown and active.
class DocumentCommands : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.Activate());
        view = dynamic_cast<CRadvexView*>(run.frame()->GetActiveView());
        doc = dynamic_cast<CRadvexDoc*>(run.frame()->GetActiveDocument());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(doc, nullptr);
        path = run.dir().File("radio.qmd");
        ASSERT_TRUE(doc->DoSave(path));
        ASSERT_EQ(doc->GetPathName(), path);
        QApplication::processEvents();
    }

    void ClickCell(int row, int col) {
        CRect rect;
        ASSERT_TRUE(view->m_Grid.CellRect(row, col, &rect));
        QTest::mouseClick(view->m_Grid.Widget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        QApplication::processEvents();
    }

    // Types a receive frequency into channel 1 and leaves the editor open.
    void TypeWithoutEnter(const char* text) {
        ClickCell(1, 1);
        ASSERT_TRUE(view->m_edFreq.IsWindowVisible());
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }

    QAction* MenuAction(UINT id) const {
        for (QAction* a : run.window()->findChildren<QAction*>())
            if (a->property("radvexCommandId").toUInt() == id && qobject_cast<QMenu*>(a->parent()))
                return a;
        return nullptr;
    }

    QWidget* ToolbarButton(UINT id) const {
        auto* bar = qobject_cast<QToolBar*>(run.frame()->m_wndToolBar.Widget());
        for (QAction* a : bar->actions())
            if (a->property("radvexCommandId").toUInt() == id) return bar->widgetForAction(a);
        return nullptr;
    }

    std::string FileImage() const { return ScratchDir::Read(path).substr(kImageOffset); }
    std::string DocImage() const {
        return std::string(reinterpret_cast<const char*>(doc->GetImage()), 4096);
    }

    AppRun run;
    CRadvexView* view = nullptr;
    CRadvexDoc* doc = nullptr;
    std::string path;
};

// The three ways to Save, as the user takes them.
struct SaveRoute {
    const char* name;
    std::function<void(DocumentCommands&)> take;
};

class SaveRoutes : public DocumentCommands, public ::testing::WithParamInterface<SaveRoute> {
public:
    void Save() {
        GetParam().take(*this);
        QApplication::processEvents();
    }
};

const SaveRoute kSaveRoutes[] = {
    {"CtrlS",
     [](DocumentCommands&) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
     }},
    {"FileMenu",
     [](DocumentCommands& t) {
         QAction* save = t.MenuAction(ID_FILE_SAVE);
         ASSERT_NE(save, nullptr);
         save->trigger();
     }},
    {"Toolbar",
     [](DocumentCommands& t) {
         QWidget* button = t.ToolbarButton(ID_FILE_SAVE);
         ASSERT_NE(button, nullptr);
         QTest::mouseClick(button, Qt::LeftButton);
     }},
};

TEST_P(SaveRoutes, AskTheDocumentsQuestionAndCancelSavesNothing) {
    doc->SetSquelchLevel(7);
    doc->SetModifiedFlag(true);
    const std::string before = ScratchDir::Read(path);

    run.desktop().answers = {IDCANCEL};
    Save();
    ASSERT_EQ(run.desktop().boxes.size(), 1u);
    const FakeDesktop::Box& box = run.desktop().boxes[0];
    EXPECT_EQ(box.text, "Overwrite" + path  /* the file's trailing blank is dropped */);
    EXPECT_EQ(box.caption, "Prompt");
    EXPECT_EQ(box.type, kSaveQuestion);
    EXPECT_EQ(ScratchDir::Read(path), before);
    EXPECT_TRUE(doc->IsModified());

    run.desktop().answers = {IDOK};
    Save();
    EXPECT_EQ(run.desktop().boxes.size(), 2u);
    EXPECT_EQ(FileImage(), DocImage());
    EXPECT_NE(ScratchDir::Read(path), before);
    EXPECT_FALSE(doc->IsModified());
}

// Typed into a cell, not ended with Enter: the save stores what the cell shows.
TEST_P(SaveRoutes, StoreTheEditStillOpenInACell) {
    TypeWithoutEnter("435.125");
    run.desktop().answers = {IDOK};
    Save();
    EXPECT_EQ(run.desktop().boxes.size(), 1u);
    EXPECT_FALSE(view->m_edFreq.IsWindowVisible());
    EXPECT_EQ(doc->GetFreqText(1, true), "435.12500");
    EXPECT_EQ(view->m_Grid.GetCellText(1, 1), "435.12500");
    EXPECT_EQ(FileImage(), DocImage());
    EXPECT_FALSE(doc->IsModified());
    // The grid has the focus again, as after Enter.
    EXPECT_EQ(QApplication::focusWidget(), view->m_Grid.Widget());
}

INSTANTIATE_TEST_SUITE_P(Frame, SaveRoutes, ::testing::ValuesIn(kSaveRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways of closing or replacing the document after an edit that was not ended: each must ask
// the save-changes question (and keep the edit when it is cancelled).
struct CloseRoute {
    const char* name;
    std::function<void(DocumentCommands&)> take;
};

class CloseRoutes : public DocumentCommands, public ::testing::WithParamInterface<CloseRoute> {};

const CloseRoute kCloseRoutes[] = {
    {"CloseBox", [](DocumentCommands& t) { t.run.window()->close(); }},
    {"FileExit", [](DocumentCommands& t) { t.MenuAction(ID_APP_EXIT)->trigger(); }},
    {"RecentFile",
     [](DocumentCommands& t) { t.run.frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0); }},
    {"DroppedFile", [](DocumentCommands& t) { t.run.frame()->OnDropFiles(t.path); }},
};

TEST_P(CloseRoutes, AskTheSaveChangesQuestionForATypedFrequency) {
    run.app()->AddToRecentFileList(path);
    const CRecentFileList* recent = run.app()->GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->GetCount(), 1u);
    const std::string listed = (*recent)[0];
    TypeWithoutEnter("435.125");
    run.desktop().answers = {IDCANCEL};
    GetParam().take(*this);
    QApplication::processEvents();
    ASSERT_EQ(run.desktop().boxes.size(), 1u);
    EXPECT_EQ(run.desktop().boxes[0].type, unsigned(MB_YESNOCANCEL | MB_ICONEXCLAMATION));
    ASSERT_NE(run.app()->m_pMainWnd, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetFreqText(1, true), "435.12500");
    // Declining to switch files is no reason to forget one.
    ASSERT_EQ(recent->GetCount(), 1u);
    EXPECT_EQ((*recent)[0], listed);
}

INSTANTIATE_TEST_SUITE_P(Frame, CloseRoutes, ::testing::ValuesIn(kCloseRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentCommands, CloseBoxAsksAfterATonePickedWithTheArrowKeys) {
    TypeWithoutEnter("435.125");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(doc->DoSave(path));
    ClickCell(1, 2);
    auto* tones = qobject_cast<QComboBox*>(view->m_cbTone.Widget());
    ASSERT_EQ(QApplication::focusWidget(), tones);
    const int start = tones->currentIndex();
    QTest::keyClick(tones, Qt::Key_Down);
    ASSERT_EQ(tones->currentIndex(), start + 1);
    const std::string picked = tones->currentText().toStdString();

    run.desktop().answers = {IDCANCEL};
    run.window()->close();
    ASSERT_EQ(run.desktop().boxes.size(), 1u);
    EXPECT_EQ(run.desktop().boxes[0].type, unsigned(MB_YESNOCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(doc->GetToneText(1, true), picked);
    EXPECT_NE(run.app()->m_pMainWnd, nullptr);
}

// The edit commands work on the open editor itself; they must not end the edit.
TEST_F(DocumentCommands, EditCommandsLeaveTheEditorOpen) {
    TypeWithoutEnter("435.125");
    auto* editor = qobject_cast<QLineEdit*>(view->m_edFreq.Widget());
    editor->selectAll();
    run.frame()->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_TRUE(view->m_edFreq.IsWindowVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace

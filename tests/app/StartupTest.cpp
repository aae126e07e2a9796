// The windowed start-up: the settings-file check, the choice of language, opening files from
// every route without the clear question, the recent-file list and the port pane.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/AppState.h"
#include "editor/RadvexView.h"
#include "platform/core/ProgramDir.h"
#include "platform/gui/Edit.h"
#include "platform/gui/StatusBar.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "support/AppRun.h"
#include "support/ScratchDir.h"

using apprun::AppRun;
using apprun::ModalAnswer;

namespace {

// Returns an empty string when there is no window, so tests after a failed start can compare
// titles without a null check.
std::string Title(const AppRun& run) {
    return run.window() ? run.window()->windowTitle().toStdString() : std::string();
}

// flags chooses how item is read: as a command ID by default, or as a position with MF_BYPOSITION
// (position 0 is the first top-level menu). The result is empty when there is no frame or no menu.
std::string MenuText(const AppRun& run, UINT item, UINT flags = MF_BYCOMMAND) {
    CMenu* menu = run.frame() ? run.frame()->GetMenu() : nullptr;
    return menu ? menu->GetMenuString(item, flags) : std::string();
}

// Saves the running document under path through File > Save As.
void SaveAs(AppRun& run, const std::string& path) {
    // The path is queued before the command, so the fake desktop's save dialog takes it as its
    // answer. The existence check then proves that the save wrote the file.
    run.desktop().saveAnswers.push_back(path);
    ASSERT_TRUE(run.frame()->RouteCommand(ID_FILE_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    // Records whether the variable existed and its value. The destructor puts that back, or unsets
    // the variable if it was absent, so locale changes don't leak into later tests.
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v, had_ = true;
    }
    ~EnvGuard() {
        if (had_) ::setenv(name_, value_.c_str(), 1);
        else ::unsetenv(name_);
    }
    void Set(const char* value) {
        // A null value unsets the variable, which is how a case clears LC_MESSAGES, LANG, or
        // LC_ALL itself.
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    std::string value_;
    bool had_ = false;
};

}  // namespace

TEST(Startup, WithoutSettingsFileShowsThePlainMessageAndOpensNoWindow) {
    // With an empty text no settings file is written, unlike the "\n" case below, which writes an
    // empty file.
    AppRun run("");
    // The count taken before start lets the last check prove that start-up created no top-level
    // widget, even if earlier tests left some open.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    EXPECT_FALSE(run.Start());
    ASSERT_EQ(run.desktop().boxes.size(), 1u);
    const auto& box = run.desktop().boxes[0];
    EXPECT_EQ(box.text, "Can not find the file setting.ini!");
    EXPECT_EQ(box.caption, run.desktop().ApplicationName());
    EXPECT_EQ(box.type, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(run.app()->m_pMainWnd, nullptr);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

TEST(Startup, AnEmptySettingsFileIsEnough) {
    // The file exists but holds no keys. The port pane still shows COM1, so start-up needs no
    // keys.
    AppRun run("\n");
    EXPECT_TRUE(run.Start());
    ASSERT_NE(run.frame(), nullptr);
    EXPECT_EQ(run.frame()->m_wndStatusBar.GetPaneText(0), "COM1");
}

// An installed Radvex whose per-user settings copy cannot be used (a folder stands in its place,
// which stops root too) says so once at start-up, runs on the shipped settings, and reports a
// settings change it cannot keep when it happens; the shipped file stays as it was.
TEST(Startup, AnUnusablePerUserSettingsFileIsNamedOnceAndAChangeIsReported) {
    // No settings file is written to the run folder. An installed layout is built by hand instead:
    // shipped files in usr/share/radvex, the program directory pointed at usr/bin, and the
    // per-user setting.ini created as a directory so it cannot be opened as a file.
    AppRun run("");
    const ScratchDir& dir = run.dir();
    std::filesystem::create_directories(dir.File("usr/bin"));
    std::filesystem::create_directories(dir.File("usr/share/radvex"));
    const std::string shipped = dir.Write("usr/share/radvex/setting.ini", apprun::kSettings);
    ASSERT_TRUE(std::filesystem::copy_file(std::string(RADVEX_SOURCE_DIR) + "/data/english.lang",
                                           dir.File("usr/share/radvex/english.lang")));
    const std::string own = dir.File("config/radvex/setting.ini");
    std::filesystem::create_directories(own);
    // The override is set before Start, so start-up looks for the settings through the usr/bin
    // program directory.
    platform::SetProgramDirectoryOverride(dir.File("usr/bin"));

    ASSERT_TRUE(run.Start());
    ASSERT_NE(run.frame(), nullptr);
    ASSERT_EQ(run.desktop().boxes.size(), 1u);
    const auto& box = run.desktop().boxes[0];
    // One box must name both the unusable per-user path and the shipped file that was read. It is
    // a warning, not an error, and start-up still succeeds.
    EXPECT_NE(box.text.find("The settings file " + own + " cannot be used ("), std::string::npos)
        << box.text;
    EXPECT_NE(box.text.find("read from " + shipped), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("will not be kept"), std::string::npos) << box.text;
    EXPECT_EQ(box.type, unsigned(MB_OK | MB_ICONEXCLAMATION));
    // The shipped settings are the ones in use: the configured port and the bands.
    EXPECT_EQ(run.frame()->m_wndStatusBar.GetPaneText(0), "COM1");

    // This settings command must cause a second box saying the change is not kept, while the
    // shipped file keeps its exact bytes.
    ASSERT_TRUE(run.frame()->RouteCommand(ID_SETTING_BACKUP));
    ASSERT_EQ(run.desktop().boxes.size(), 2u);
    EXPECT_NE(run.desktop().boxes[1].text.find("is not kept"), std::string::npos)
        << run.desktop().boxes[1].text;
    EXPECT_EQ(ScratchDir::Read(shipped), apprun::kSettings);
}

// name becomes the test name suffix. languageLine goes into [setup] as written, so "" leaves the
// key out. A null lcAll would unset LC_ALL. expectedFile is relative to the run folder.
struct LanguageCase {
    const char* name;
    const char* languageLine;  // the [setup] line
    const char* lcAll;
    const char* expectedFile;
    const char* expectedTitle;
};

class StartupLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StartupLanguage, PicksTheFileAndLabelsTheWindowFromIt) {
    const LanguageCase& c = GetParam();
    // LC_MESSAGES and LANG are cleared, so only LC_ALL sets the locale; all three guards restore
    // their values when the test ends.
    EnvGuard lcAll("LC_ALL"), lcMessages("LC_MESSAGES"), lang("LANG");
    lcAll.Set(c.lcAll);
    lcMessages.Set(nullptr);
    lang.Set(nullptr);
    const std::string settings = std::string("[setup]\n") + c.languageLine + "\ncom=1\n";
    // Both language files exist, so the language chosen is the only thing that varies between
    // cases.
    AppRun run(settings, {{"english.lang", apprun::kEnglish}, {"chinese.lang", apprun::kChinese}});
    ASSERT_TRUE(run.Start());
    // The path is expected even in the french case, where no such file exists: the choice is made
    // first, and the lookup fails afterwards.
    EXPECT_EQ(GetLanguagePath(), run.dir().File(c.expectedFile));
    EXPECT_EQ(Title(run), c.expectedTitle);
    // The choice is never written back.
    EXPECT_EQ(ScratchDir::Read(run.dir().File("setting.ini")), settings);
}

// Empty and absent keys both let the locale choose: Chinese on zh_CN, English otherwise. A named
// language overrides the locale. A missing language file still lets the program start, with "Not
// Found" in the title. The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupLanguage,
    ::testing::Values(
        LanguageCase{"EmptyOnChineseLocale", "language=", "zh_CN.UTF-8", "chinese.lang", "写频软件"},
        LanguageCase{"AbsentOnChineseLocale", "", "zh_CN.UTF-8", "chinese.lang", "写频软件"},
        LanguageCase{"EmptyOnOtherLocale", "language=", "de_DE.UTF-8", "english.lang",
                     "Radvex English"},
        LanguageCase{"NamedBeatsLocale", "language=english", "zh_CN.UTF-8", "english.lang",
                     "Radvex English"},
        LanguageCase{"MissingFileStillStarts", "language=french", "C.UTF-8", "french.lang",
                     "Not Found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, MissingLanguageFileLabelsTitleAndMenuNotFound) {
    // Only english.lang and chinese.lang exist in the run folder, so french.lang is missing. The
    // checked texts (top menu by position, items by command and the title) all read "Not Found",
    // and no message box appears.
    AppRun run("[setup]\nlanguage=french\n");
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(Title(run), "Not Found");
    EXPECT_EQ(MenuText(run, 0, MF_BYPOSITION), "Not Found");
    EXPECT_EQ(MenuText(run, ID_FILE_NEW), "Not Found");
    EXPECT_EQ(MenuText(run, ID_APP_ABOUT), "Not Found");
    EXPECT_TRUE(run.desktop().boxes.empty());
}

// The first start only produces a saved file. Stop and Clear make sure any box counted afterwards
// comes from opening that file at the second start.
TEST(Startup, FileOnTheCommandLineOpensWithoutTheClearQuestion) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const std::string file = run.dir().File("radio.qmd");
    SaveAs(run, file);
    run.Stop();
    run.desktop().Clear();

    ASSERT_TRUE(run.Start({file}));
    EXPECT_TRUE(run.desktop().boxes.empty());
    ASSERT_NE(run.frame(), nullptr);
    EXPECT_EQ(run.frame()->GetActiveDocument()->GetPathName(), file);
    // The flag must be false after the open, so a later File > New still asks the clear question.
    EXPECT_FALSE(SkipClearFlag());
}

TEST(Startup, FileOnTheCommandLineThatCannotBeOpenedEndsTheProgram) {
    AppRun run;
    // A data file that cannot be opened makes Start return false instead of leaving an empty
    // window.
    EXPECT_FALSE(run.Start({run.dir().File("missing.qmd")}));
    EXPECT_FALSE(run.desktop().boxes.empty());  // the failure was reported
}

// Before each route, the document's path is moved elsewhere. A matching path afterwards proves
// that the route reloaded a.qmd. The recent-file route works because SaveAs put a.qmd first in the
// list.
TEST(OpenDocumentFile, EveryRouteLoadsWithoutTheClearQuestion) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const std::string file = run.dir().File("a.qmd");
    SaveAs(run, file);
    auto* doc = dynamic_cast<CRadvexDoc*>(run.frame()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);

    struct Route {
        const char* name;
        std::function<void()> open;
    };
    const Route routes[] = {
        {"File>Open",
         [&] {
             // The open dialog takes the queued path as its answer.
             run.desktop().openAnswers.push_back(file);
             run.frame()->RouteCommand(ID_FILE_OPEN);
         }},
        {"recent file", [&] { run.frame()->RouteCommand(ID_FILE_MRU_FILE1); }},
        {"dropped", [&] { run.frame()->OnDropFiles(file); }},
    };
    // Clearing the desktop before each route keeps the question count per route.
    for (const Route& r : routes) {
        run.desktop().Clear();
        doc->SetPathName(run.dir().File("elsewhere.qmd"));
        r.open();
        EXPECT_EQ(doc->GetPathName(), file) << r.name;
        EXPECT_EQ(run.desktop().CountText("Clear all data?"), 0) << r.name;
        EXPECT_FALSE(SkipClearFlag()) << r.name;
    }
}

TEST(OpenDocumentFile, CancelOnTheSaveQuestionKeepsTheDocumentAndTheNextNewStillAsks) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const std::string file = run.dir().File("b.qmd");
    SaveAs(run, file);
    CDocument* doc = run.frame()->GetActiveDocument();
    const std::string kept = run.dir().File("kept.qmd");
    doc->SetPathName(kept);
    doc->SetModifiedFlag(true);
    run.desktop().Clear();
    // Only this one answer is queued; it cancels the save-changes question asked because the
    // document is modified.
    run.desktop().answers = {IDCANCEL};  // the save-changes question

    // A null result means the open was abandoned: the document keeps its path and its modified
    // flag.
    EXPECT_EQ(run.app()->OpenDocumentFile(file), nullptr);
    EXPECT_EQ(doc->GetPathName(), kept);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(SkipClearFlag());

    // File > New afterwards asks before clearing, as it always does.
    run.desktop().Clear();
    // Answers are used in order: No for the save question, then Cancel for the clear question. The
    // document keeps its path.
    run.desktop().answers = {IDNO, IDCANCEL};  // don't save; then cancel the clear question
    run.frame()->RouteCommand(ID_FILE_NEW);
    EXPECT_EQ(run.desktop().CountText("Clear all data?"), 1);
    EXPECT_EQ(doc->GetPathName(), kept);
}

// Saving r1 to r5 leaves r5 r4 r3 r2, and r1 drops out because four are kept. Opening r3 moves it
// to the top, giving r3 r5 r4 r2, as expected below.
TEST(RecentFiles, KeepTheFourNewestAcrossRestarts) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    std::vector<std::string> files;
    for (int i = 1; i <= 5; ++i) files.push_back(run.dir().File("r" + std::to_string(i) + ".qmd"));
    for (const std::string& f : files) SaveAs(run, f);
    // Opening an older one moves it to the top instead of listing it twice.
    ASSERT_NE(run.app()->OpenDocumentFile(files[2]), nullptr);
    // The restart proves that the list was written out and read back, not just kept in memory.
    run.Stop();

    ASSERT_TRUE(run.Start());
    const CRecentFileList* list = run.app()->GetRecentFileList();
    ASSERT_NE(list, nullptr);
    const std::vector<std::string> expected = {files[2], files[4], files[3], files[1]};
    ASSERT_EQ(list->GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*list)[i], expected[i]);
        const std::string item = MenuText(run, ID_FILE_MRU_FILE1 + UINT(i));
        // Each item starts with an ampersand, its 1-based number and a space, such as "&1 ", and
        // holds the file's name.
        EXPECT_EQ(item.rfind("&" + std::to_string(i + 1) + " ", 0), 0u) << item;
        EXPECT_NE(item.find(std::filesystem::path(expected[i]).filename().string()),
                  std::string::npos)
            << item;
    }
    // An empty text for a fifth item means the menu holds exactly four recent-file items.
    EXPECT_EQ(MenuText(run, ID_FILE_MRU_FILE1 + 4), "");
    // The list lives per user under the key name.
    EXPECT_TRUE(std::filesystem::exists(
        run.dir().File("config/RN-300 radio program software/Radvex.ini")));
}

TEST(RecentFiles, AnEntryThatNoLongerOpensLeavesTheList) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const std::string gone = run.dir().File("gone.qmd");
    SaveAs(run, gone);
    // The file is deleted after saving, so opening it from the recent-file menu fails.
    std::filesystem::remove(gone);
    run.desktop().answers = {IDNO};
    run.frame()->RouteCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(run.app()->GetRecentFileList()->GetCount(), 0u);
    // The placeholder is back, greyed.
    EXPECT_EQ(MenuText(run, ID_FILE_MRU_FILE1), "最近文件");
    EXPECT_NE(run.frame()->GetMenu()->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED,
              0u);
}

TEST(Startup, PortPaneShowsTheConfiguredPort) {
    // com=3 appears as COM3. Pane 0 carries the port pane ID, so the num-lock indicator moves to
    // pane 1.
    AppRun run("[setup]\nlanguage=english\ncom=3\n");
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.frame()->m_wndStatusBar.GetPaneText(0), "COM3");
    EXPECT_EQ(run.frame()->m_wndStatusBar.GetItemID(0), IDS_PORT_PANE);
    EXPECT_EQ(run.frame()->m_wndStatusBar.GetItemID(1), ID_INDICATOR_NUM);
}

// The accelerator table is translated before the focused control sees the key.
class Accelerators : public ::testing::Test {
protected:
    // Each accelerator test starts with the active view's frequency edit shown, enabled and
    // focused. Focus is waited for because Qt may change it after SetFocus returns. line is the
    // QLineEdit behind that edit.
    void SetUp() override {
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.Activate());
        CView* view = run.frame()->GetActiveView();
        ASSERT_NE(view, nullptr);
        CWnd* edit = view->GetDlgItem(IDC_FREQ_EDIT);
        ASSERT_NE(edit, nullptr);
        edit->ShowWindow(SW_SHOW);
        edit->EnableWindow(true);
        edit->SetFocus();
        line = qobject_cast<QLineEdit*>(edit->Widget());
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }));
    }
    AppRun run;
    QLineEdit* line = nullptr;
};

TEST_F(Accelerators, CtrlCInAFormEditFieldOpensThePortDialog) {
    // With text selected, a copy by the edit would have replaced the "before" text on the
    // clipboard.
    line->setText("145.50000");
    line->selectAll();
    QApplication::clipboard()->setText("before");
    bool portDialog = false;
    // The callback runs when the modal dialog appears. It records whether the dialog is the port
    // dialog, then cancels it so keyClick can return.
    ModalAnswer answer([&](QWidget* w) {
        auto* dlg = apprun::DialogOf(w);
        portDialog = dlg && dlg->GetTemplateId() == IDD_PORT;
        apprun::Cancel(w);
    });
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(answer.seen());
    EXPECT_TRUE(portDialog);
    // The edit field never saw the key: nothing was copied.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
}

// Ctrl+V pastes the clipboard text, and Ctrl+Z undoes the paste. Both reach the QLineEdit, which
// shows that no accelerator used them.
TEST_F(Accelerators, EditCommandsNobodyAnswersReachTheFocusedEditField) {
    line->clear();
    QApplication::clipboard()->setText("145.5");
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->text().toStdString(), "145.5");
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line->text().toStdString(), "");
}

TEST_F(Accelerators, CtrlLOpensTheLanguageDialog) {
    UINT templateId = 0;
    ModalAnswer answer([&](QWidget* w) {
        if (auto* dlg = apprun::DialogOf(w)) templateId = dlg->GetTemplateId();
        apprun::Cancel(w);
    });
    // Ctrl+L on the focused edit field must open the modal language dialog, which the callback
    // identifies and cancels.
    QTest::keyClick(line, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(templateId, IDD_LANGUAGE);
}

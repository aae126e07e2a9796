// The main frame: toolbar tooltips from the language file, the port pane, the caption, help,
// the port closed with the window, the menu and toolbar layout, and the About box.
#include <QAbstractButton>
#include <QClipboard>
#include <QApplication>
#include <QAction>
#include <QHelpEvent>
#include <QPointer>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "app/AppPaths.h"
#include "editor/RadvexView.h"
#include "radio/RadvexDoc.h"
#include "frame/AboutDlg.h"
#include "platform/gui/KeyboardLeds.h"
#include "support/AppRun.h"
#include "support/PseudoTerminal.h"
#include "res/Resource.h"

using apprun::AppRun;
using apprun::ModalAnswer;

namespace {

// Builds a minimal language file around one tooltip text. The tests read the IDS_TIP_57600 entry
// back through the ID_FILE_NEW button, and the About box tests expect the three [Resource] texts
// as its caption, its product line and its two IDC_STATIC controls.
std::string LanguageWithTip(const std::string& tip) {
    return "[Face]\ndisp=English\n[String]\nIDS_WINDOWNAME=Radvex English\nIDS_TIP_57600=" + tip +
           "\n[Resource]\n100=About Radvex\n1015=Radvex 1.0\n65535=Shared text\n";
}

}  // namespace

// One parameterised case; the name becomes the test's suffix through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct TipCase {
    const char* name;
    std::string text;          // IDS_TIP_57600 in the language file
    std::string shown;         // what the tooltip shows (the wide request)
    std::string narrowShown;   // what the 8-bit request gives
};

class ToolTips : public ::testing::TestWithParam<TipCase> {};

// Each case starts a fresh program on its own language file. It reads the tip once through the
// toolbar and once through a TTN_NEEDTEXTA notification sent to the frame as WM_NOTIFY, which
// fills a caller-owned 8-bit buffer.
TEST_P(ToolTips, AreCutTo19Characters) {
    const TipCase& c = GetParam();
    AppRun run(apprun::kSettings, {{"english.lang", LanguageWithTip(c.text)}});
    ASSERT_TRUE(run.Start());
    CMainFrame* frame = run.frame();
    EXPECT_EQ(frame->m_wndToolBar.GetToolTipText(ID_FILE_NEW), c.shown);

    TOOLTIPTEXTA narrow;
    narrow.hdr.idFrom = ID_FILE_NEW;
    narrow.hdr.code = TTN_NEEDTEXTA;
    // Filling the buffer with 'x' first means a missing terminator or an unwritten buffer shows up
    // as extra characters in the string compared below.
    std::memset(narrow.szText, 'x', sizeof narrow.szText);
    EXPECT_EQ(frame->SendMessage(WM_NOTIFY, ID_FILE_NEW, LPARAM(&narrow)), 0);
    EXPECT_EQ(std::string(narrow.szText), c.narrowShown);
}

// TwentyFiveCharacters keeps A to S, the first 19 letters. ExactlyNineteen checks that the limit
// itself is not cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolTips,
    ::testing::Values(
        TipCase{"TwentyFiveCharacters", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRS",
                "ABCDEFGHIJKLMNOPQRS"},
        TipCase{"Short", "New data", "New data", "New data"},
        TipCase{"ExactlyNineteen", "1234567890123456789", "1234567890123456789",
                "1234567890123456789"},
        // Twenty Chinese characters: the wide request keeps 19 characters, the 8-bit one 19 bytes
        // without cutting a character in half (6 characters of 3 bytes).
        TipCase{"Chinese", "新建数据新建数据新建数据新建数据新建数据", "新建数据新建数据新建数据新建数据新建数",
                "新建数据新建"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the run's standard language texts, ID_HELP_HELP has no tip entry. A request for tool id 0
// must blank the buffer rather than leave it as it was.
TEST(ToolTip, MissingKeyShowsNotFoundAndToolZeroShowsNothing) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.frame()->m_wndToolBar.GetToolTipText(ID_HELP_HELP), "Not Found");
    TOOLTIPTEXTW request;
    request.hdr.idFrom = 0;
    request.hdr.code = TTN_NEEDTEXTW;
    // A non-zero first character lets the check below prove that the handler wrote an empty
    // string.
    request.szText[0] = L'x';
    run.frame()->SendMessage(WM_NOTIFY, 0, LPARAM(&request));
    EXPECT_EQ(request.szText[0], L'\0');
}

// Sends a real QToolTip help event at the button's centre, in local and global coordinates, so the
// text passes through Qt's tooltip path and still shows the 19-character cut.
TEST(ToolTip, HoveringAButtonShowsTheFramesText) {
    AppRun run(apprun::kSettings,
               {{"english.lang", LanguageWithTip("ABCDEFGHIJKLMNOPQRSTUVWXY")}});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Activate());
    QWidget* button = run.frame()->m_wndToolBar.ButtonWidget(ID_FILE_NEW);
    ASSERT_NE(button, nullptr);
    const QPoint local = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, local, button->mapToGlobal(local));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "ABCDEFGHIJKLMNOPQRS");
    // Hides the tooltip so it does not stay on screen after the test.
    QToolTip::hideText();
}

// Ports 1, 12 and 255 must read COM1, COM12 and COM255 in pane 0.
TEST(PortPane, ShowsEveryPortNumberWhole) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    CMainFrame* frame = run.frame();
    for (int port : {1, 12, 255}) {
        frame->ShowPortPane(port);
        const std::string text = "COM" + std::to_string(port);
        EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), text);
    }
    // The pane never cuts a long number: it is as wide as "COMX" at least, and as its text.
    auto* bar = qobject_cast<QStatusBar*>(frame->m_wndStatusBar.Widget());
    ASSERT_NE(bar, nullptr);
    // The first QLabel child of the status bar is taken to be the port pane.
    QLabel* pane = bar->findChildren<QLabel*>().value(0);
    ASSERT_NE(pane, nullptr);
    const QFontMetrics metrics(pane->font());
    // The size hint must fit the longest text set above, so COM255 is never clipped.
    EXPECT_GE(pane->sizeHint().width(), metrics.horizontalAdvance("COM255"));
    EXPECT_GE(pane->minimumWidth(), metrics.horizontalAdvance("COMX"));
}

// Save As takes its file name from the fake desktop's queued answer, so named.qmd is written
// without any dialog. The document is then reopened under that name.
TEST(Caption, StaysTheLocalisedTitleWhateverTheDocumentIsCalled) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const std::string file = run.dir().File("named.qmd");
    run.desktop().saveAnswers.push_back(file);
    run.frame()->RouteCommand(ID_FILE_SAVE_AS);
    ASSERT_NE(run.app()->OpenDocumentFile(file), nullptr);
    EXPECT_EQ(run.window()->windowTitle().toStdString(), "Radvex English");
    // Asking the frame to rebuild its title with the document name still leaves the fixed title.
    run.frame()->OnUpdateFrameTitle(true);
    EXPECT_EQ(run.window()->windowTitle().toStdString(), "Radvex English");
}

// Each case points the program at a language file, then routes ID_HELP_HELP. The help path is that
// file's path with the extension of its file name replaced by .chm, or with .chm appended when the
// name has no extension.
TEST(Help, OpensTheHelpFileBesideTheActiveLanguageFile) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    struct Case {
        std::string languagePath, help;
    };
    const Case cases[] = {
        {run.dir().File("english.lang"), run.dir().File("english.chm")},
        {run.dir().File("french.lang"), run.dir().File("french.chm")},
        // Only the file name's extension goes; a dot in a folder name stays.
        {"/opt/radvex-1.2/plain", "/opt/radvex-1.2/plain.chm"},
        {"/opt/radvex/a.b.lang", "/opt/radvex/a.b.chm"},
    };
    for (const Case& c : cases) {
        SetLanguagePath(c.languagePath);
        run.desktop().helpShown.clear();
        run.desktop().showHelpResult = false;  // a missing file changes nothing here
        EXPECT_TRUE(run.frame()->RouteCommand(ID_HELP_HELP));
        ASSERT_EQ(run.desktop().helpShown.size(), 1u);
        EXPECT_EQ(run.desktop().helpShown[0].chmPath, c.help);
        EXPECT_EQ(run.desktop().helpShown[0].topic, "");
    }
    // Although every help request reported failure, no message box appeared and nothing was
    // launched.
    EXPECT_TRUE(run.desktop().boxes.empty());
    EXPECT_TRUE(run.desktop().launched.empty());
}

// A pseudo-terminal's slave side gives the port a real device to open at 9600 baud. Destroying the
// frame must close it and clear m_pMainWnd.
TEST(MainFrame, DestroyingTheWindowClosesThePort) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    AppRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.app()->GetComPort().OpenDevice(pty.SlavePath(), 9600));
    EXPECT_TRUE(run.frame()->DestroyWindow());
    EXPECT_FALSE(run.app()->GetComPort().IsOpen());
    EXPECT_EQ(run.app()->m_pMainWnd, nullptr);
}

// Five top-level menus, checked entry by entry. A zero in the expected lists marks a separator,
// and ID_FILE_MRU_FILE1 holds a single place for the recent files.
TEST(MainFrame, MenuHoldsTheCommandsInOrder) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    CMenu* menu = run.frame()->GetMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 5);
    const std::vector<std::vector<UINT>> expected = {
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_OPEN_BACKUP, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0,
         ID_FILE_EXPORT_CHANNELS, ID_FILE_IMPORT_CHANNELS, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
         ID_FILE_PRINT_SETUP, 0, ID_FILE_MRU_FILE1, 0, ID_APP_EXIT},
        {ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, 0,
         ID_EDIT_SELECT_ALL},
        {ID_PROGRAM_READDATA, ID_PROGRAM_WRITEDATA, 0, ID_PROGRAM_FLEET},
        {ID_SETTING_PORT, ID_SETTING_LANGUAGE, 0, ID_SETTING_BACKUP, ID_SETTING_VERIFY},
        {ID_HELP_HELP, ID_APP_ABOUT},
    };
    for (int pos = 0; pos < 5; ++pos) {
        CMenu* sub = menu->GetSubMenu(pos);
        ASSERT_NE(sub, nullptr);
        std::vector<UINT> ids;
        for (int i = 0; i < sub->GetMenuItemCount(); ++i) ids.push_back(sub->GetMenuItemID(i));
        EXPECT_EQ(ids, expected[size_t(pos)]) << "menu " << pos;
    }
}

// Zeros in the expected list are separators. The test also checks the 16 by 15 icon size and that
// the toolbar and status bar carry the frame's standard control ids.
TEST(MainFrame, ToolbarHasSevenButtonsOfSixteenByFifteen) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    CToolBar& bar = run.frame()->m_wndToolBar;
    const std::vector<UINT> expected = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
                                        ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_PROGRAM_READDATA, ID_PROGRAM_WRITEDATA, 0,
                                        ID_FILE_PRINT, 0, ID_HELP_HELP};
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetItemID(i));
    EXPECT_EQ(ids, expected);
    auto* toolbar = qobject_cast<QToolBar*>(bar.Widget());
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->iconSize(), QSize(16, 15));
    EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_TOOLBAR);
    EXPECT_EQ(run.frame()->m_wndStatusBar.GetDlgCtrlID(), AFX_IDW_STATUS_BAR);
}

TEST(AboutBox, LanguageFileReachesCaptionProductLineAndBothControlsWithoutId) {
    AppRun run(apprun::kSettings, {{"english.lang", LanguageWithTip("x")}});
    ASSERT_TRUE(run.Start());
    std::string caption, product;
    std::vector<std::string> shared;
    int buttons = -1;
    // The callback runs once the modal About box is up. It reads everything it needs before
    // closing the box with Esc.
    ModalAnswer answer([&](QWidget* w) {
        CDialog* dlg = apprun::DialogOf(w);
        ASSERT_NE(dlg, nullptr);
        caption = w->windowTitle().toStdString();
        product = dlg->GetDlgItemText(IDC_PRODUCT);
        // Only direct children are searched. Both controls with the IDC_STATIC id get the single
        // text listed under 65535 in the language file.
        for (QObject* child : w->children())
            if (CWnd* c = CWnd::FromWidget(qobject_cast<QWidget*>(child));
                c && c->GetDlgCtrlID() == IDC_STATIC)
                shared.push_back(c->GetWindowText());
        buttons = int(w->findChildren<QAbstractButton*>().size());
        QTest::keyClick(w, Qt::Key_Escape);  // no buttons: Esc closes it
    });
    EXPECT_TRUE(run.frame()->RouteCommand(ID_APP_ABOUT));
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(caption, "About Radvex");
    EXPECT_EQ(product, "Radvex 1.0");
    EXPECT_EQ(shared, (std::vector<std::string>{"Shared text", "Shared text"}));
    EXPECT_EQ(buttons, 0);
    // After Esc no modal widget remains, so the box really closed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With language=none there are no language texts. The dialog is run directly, cancelled from
// inside the callback, and falls back to its built-in caption and product line.
TEST(AboutBox, WithoutLanguageTextsShowsTheBuiltInChinese) {
    AppRun run("[setup]\nlanguage=none\n", {});
    ASSERT_TRUE(run.Start());
    std::string caption, product;
    ModalAnswer answer([&](QWidget* w) {
        caption = w->windowTitle().toStdString();
        product = apprun::DialogOf(w)->GetDlgItemText(IDC_PRODUCT);
        apprun::Cancel(w);
    });
    CAboutDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "关于 Radvex");
    EXPECT_EQ(product, "Radvex 1.0 版");
}

// Runs the same checks once through the Exit command and once through the close box, each time in
// a fresh program.
TEST(MainFrame, ExitFromItsOwnMenuAndTheCloseBoxEndTheWindowCleanly) {
    for (const bool viaMenu : {true, false}) {
        AppRun run;
        ASSERT_TRUE(run.Start());
        QPointer<QWidget> window = run.window();
        if (viaMenu) {
            QAction* exit = nullptr;
            for (QAction* a : window->findChildren<QAction*>())
                if (a->property("radvexCommandId").toUInt() == ID_APP_EXIT) exit = a;
            ASSERT_NE(exit, nullptr);
            exit->trigger();
        } else {
            window->close();
        }
        EXPECT_EQ(run.app()->m_pMainWnd, nullptr) << viaMenu;
        // Delivering the pending deferred deletions must destroy the window. The QPointer then
        // reads null, so the window was not only hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << viaMenu;
    }
}

// A modified document forces the save question, and the queued IDCANCEL answer must leave both the
// main window and the frame alive.
TEST(MainFrame, CloseBoxKeepsTheWindowWhenTheSaveQuestionIsCancelled) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    run.frame()->GetActiveDocument()->SetModifiedFlag(true);
    run.desktop().answers = {IDCANCEL};
    run.window()->close();
    EXPECT_EQ(run.desktop().boxes.size(), 1u);
    EXPECT_NE(run.app()->m_pMainWnd, nullptr);
    EXPECT_TRUE(run.frame()->IsWindow());
}

// Fakes the kernel LED folder: one subfolder per LED, each holding a brightness file. Caps Lock
// stays at 1 to show that only the numlock LED drives pane 1.
TEST(StatusBar, NumLockPaneShowsNumOnlyWhileTheLockIsOn) {
    ScratchDir leds;
    std::filesystem::create_directories(leds.File("input7::numlock"));
    std::filesystem::create_directories(leds.File("input7::capslock"));
    leds.Write("input7::capslock/brightness", "1\n");
    platform::SetLedDirectory(leds.path());
    AppRun run;
    ASSERT_TRUE(run.Start());
    CStatusBar& bar = run.frame()->m_wndStatusBar;
    for (const char* state : {"0\n", "1\n", "0\n"}) {
        leds.Write("input7::numlock/brightness", state);
        bar.UpdateIndicators();
        EXPECT_EQ(bar.GetPaneText(1), state[0] == '1' ? "NUM" : "") << state;
    }
    // Clears the LED folder so that later tests in this process do not read the scratch folder
    // that is about to go.
    platform::SetLedDirectory("");
}

namespace {

// A virtual X server of the test's own: no kernel keyboard follows its lock keys, as under
// VNC, ssh -X or a remote desktop.
class VirtualDisplay {
public:
    // Stops the server and reaps it. Nothing is done when no child was forked.
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The display's name (":N"), or empty when no server could be started.
    std::string Start() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return {};
        // The server writes its display number into the pipe once it accepts clients.
        const int writeFd = ::fcntl(fds[1], F_DUPFD, 10);
        const std::string fdText = std::to_string(writeFd);
        pid_ = ::fork();
        if (pid_ == 0) {
            // The child silences the server's output on /dev/null and exits with 127 if Xvfb
            // cannot be run.
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
                     "0", "640x480x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(writeFd);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // Reads one byte at a time until a newline, waiting at most 20 seconds for each byte. A
        // timeout, end of file or failed fork all end the loop.
        while (pid_ > 0 && ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        // A server that wrote 5 gives ":5". No digits give an empty name, which the caller treats
        // as failure.
        return number.empty() ? std::string() : ":" + number;
    }

private:
    // Stays -1 until fork succeeds, which keeps the destructor and the read loop away from a child
    // that does not exist.
    pid_t pid_ = -1;
};

// Finds the running test binary so it can be started again as a child. readlink adds no
// terminator, so the returned length is used, and an empty string means failure.
std::string SelfPath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

}  // namespace

// Run by NumLockPaneFollowsTheDisplayServer in a process of its own on the X server it names;
// skipped otherwise.
TEST(StatusBar, NumLockPaneOnTheDisplay) {
    // The variable's presence marks a child run. Its value is the text pane 1 must show: empty
    // when the lock is off, NUM when it is on.
    const char* expected = std::getenv("RADVEX_EXPECT_NUM");
    if (!expected) GTEST_SKIP() << "runs on a virtual display only";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ScratchDir noLeds;  // no kernel keyboard: the pane can only learn the state from the server
    platform::SetLedDirectory(noLeds.path());
    AppRun run;
    ASSERT_TRUE(run.Start());
    CStatusBar& bar = run.frame()->m_wndStatusBar;
    bar.UpdateIndicators();
    EXPECT_EQ(bar.GetPaneText(1), std::string(expected));
    platform::SetLedDirectory("");
}

// Runs the probe test in three child processes on its own Xvfb server. Each child reads the lock
// state from the server fresh, so toggling Num_Lock between runs must change what the pane shows.
TEST(StatusBar, NumLockPaneFollowsTheDisplayServer) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    VirtualDisplay display;
    const std::string name = display.Start();
    ASSERT_FALSE(name.empty()) << "Xvfb did not start";
    // The X11 platform's keyboard library reads counted strings with strndup, which the
    // sanitizer's strict string checks take for reads past the end.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The sanitizer setting is passed on only when one is already set, with the strict string
    // checks turned off.
    const std::string asanOptions =
        asan ? " ASAN_OPTIONS=" + std::string(asan) + ":strict_string_checks=0" : "";
    // The probe command runs this same binary on the X11 platform and the virtual display,
    // filtered to the single probe test.
    const std::string probe = "QT_QPA_PLATFORM=xcb DISPLAY=" + name + asanOptions + " " +
                              SelfPath() + " --gtest_filter=StatusBar.NumLockPaneOnTheDisplay";
    // The server starts with the lock off; the key turns it on, and off again.
    EXPECT_EQ(std::system(("RADVEX_EXPECT_NUM= " + probe + " >/dev/null").c_str()), 0) << "off";
    // xdotool presses Num_Lock on the virtual server, which toggles the lock for the next probe.
    ASSERT_EQ(std::system(("DISPLAY=" + name + " xdotool key Num_Lock").c_str()), 0);
    EXPECT_EQ(std::system(("RADVEX_EXPECT_NUM=NUM " + probe + " >/dev/null").c_str()), 0) << "on";
    ASSERT_EQ(std::system(("DISPLAY=" + name + " xdotool key Num_Lock").c_str()), 0);
    EXPECT_EQ(std::system(("RADVEX_EXPECT_NUM= " + probe + " >/dev/null").c_str()), 0) << "off";
}

namespace {

// The channel table of the running program, with the focus in the grid or in its editor.
class EditKeys : public ::testing::Test {
protected:
    // Key clicks go to the focus widget, so the window must really be active before any test
    // types.
    void SetUp() override {
        ASSERT_TRUE(run.Start());
        view = dynamic_cast<CRadvexView*>(run.frame()->GetActiveView());
        ASSERT_NE(view, nullptr);
        QApplication::setActiveWindow(run.window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(run.window()));
    }
    void Click(int row, int col) {
        CRect rect;
        ASSERT_TRUE(view->m_Grid.CellRect(row, col, &rect));
        QTest::mouseClick(view->m_Grid.Widget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        QApplication::processEvents();
    }
    // Registers a modal answer that notes whether the dialog is the port dialog and cancels it,
    // then presses Ctrl+C. The result is true only if a modal dialog appeared and it was IDD_PORT.
    bool CtrlCOpensThePortDialog() {
        bool portDialog = false;
        ModalAnswer answer([&](QWidget* w) {
            auto* dlg = apprun::DialogOf(w);
            portDialog = dlg && dlg->GetTemplateId() == IDD_PORT;
            apprun::Cancel(w);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        return answer.seen() && portDialog;
    }

    // The active document is assumed to be a CRadvexDoc; the cast is not checked.
    CRadvexDoc* Doc() const {
        return static_cast<CRadvexDoc*>(run.frame()->GetActiveDocument());
    }

    AppRun run;
    CRadvexView* view = nullptr;
};

// Preloading the clipboard lets the last check prove that neither Ctrl+C copied anything.
TEST_F(EditKeys, CtrlCStillOpensThePortDialogFromTheGridAndFromAnInPlaceEditor) {
    QApplication::clipboard()->setText("before");
    Click(2, 0);  // a channel number: the grid has the focus and row 2 is selected
    ASSERT_EQ(QApplication::focusWidget(), view->m_Grid.Widget());
    EXPECT_TRUE(CtrlCOpensThePortDialog());
    // The port dialog took the activation, so the window is made active again before the next
    // click.
    QApplication::setActiveWindow(run.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.window()));
    Click(3, 1);  // the frequency editor
    ASSERT_EQ(QApplication::focusWidget(), view->m_edFreq.Widget());
    EXPECT_TRUE(CtrlCOpensThePortDialog());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
}

TEST_F(EditKeys, EditItemsAndButtonsAreGreyedWhenTheyCannotAct) {
    CMenu* menu = run.frame()->GetMenu();
    // Counts an item as enabled only when its whole state equals MF_ENABLED.
    auto enabled = [&](UINT id) { return menu->GetMenuState(id, MF_BYCOMMAND) == MF_ENABLED; };
    view->m_Grid.SetFocus();
    QApplication::processEvents();
    run.frame()->UpdateEditCommands(true);
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(enabled(ID_EDIT_REDO));
    EXPECT_FALSE(enabled(ID_EDIT_COPY));  // no current cell, no selection
    EXPECT_TRUE(enabled(ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(run.frame()->m_wndToolBar.IsButtonEnabled(ID_EDIT_UNDO));

    // A changed frequency, the modified flag and a recorded undo step give Undo something to act
    // on. Clicking the channel number then gives Copy a current cell.
    Doc()->SetFreqText(1, true, "446.1");
    Doc()->SetModifiedFlag(true);
    Doc()->RecordUndoStep();
    Click(1, 0);
    run.frame()->UpdateEditCommands(true);
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    EXPECT_TRUE(run.frame()->m_wndToolBar.IsButtonEnabled(ID_EDIT_UNDO));
    // After the only step is undone, the toolbar greys Undo and offers Redo.
    run.frame()->RouteCommand(ID_EDIT_UNDO);
    run.frame()->UpdateEditCommands(false);
    EXPECT_FALSE(run.frame()->m_wndToolBar.IsButtonEnabled(ID_EDIT_UNDO));
    EXPECT_TRUE(run.frame()->m_wndToolBar.IsButtonEnabled(ID_EDIT_REDO));
}

}  // namespace

#pragma once
// Runs the windowed application's start-up in a throw-away program directory (setting.ini and
// language files as a test writes them) with a fake desktop and a private per-user config
// folder, and answers modal dialogs from a timer.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/RadvexApp.h"
#include "frame/MainFrame.h"
#include "platform/core/ProgramDir.h"
#include "platform/gui/Dialog.h"
#include "support/FakeDesktop.h"
#include "support/ScratchDir.h"

namespace apprun {

inline const std::string kSettings =
    "[setup]\nlanguage=english\ncom=1\nsearchcom=1\n"
    "[ModelInfo]\ndata0=00400047\nFreq0=400-470 MHz\ndata1=60134017\nFreq1=136-174 MHz\n"
    "data2=00400048\nFreq2=400-480 MHz\n";

inline const std::string kEnglish =
    "[Face]\ndisp=English\n"
    "[String]\n"
    "IDS_WINDOWNAME=Radvex English\n"
    "IDS_TIP_57600=New data\n"
    "Menu_File=&File\nMenu_Program=&Program\nMenu_Setting=&Setting\nMenu_Help=&Help\n"
    "Menu_File_New=&New\\tCtrl+N\nMenu_File_Open=&Open...\nMenu_File_Save=&Save\n"
    "Menu_File_Save_As=Save &As...\nMenu_File_Print=&Print...\nMenu_File_Print_Preview=Pre&view\n"
    "Menu_File_Print_Setup=P&rint Setup...\nMenu_App_Exit=E&xit\n"
    "Menu_Program_ReadData=&Read\nMenu_Program_WriteData=&Write\n"
    "Menu_Setting_Port=&Port\nMenu_Setting_Language=&Language\n"
    "Menu_Help_Help=&Help\nMenu_App_About=&About\n"
    "IDS_PROMPT=Prompt\nIDS_WARN_CLEAR=Clear all data?\nIDS_WARN_SAVE=Overwrite \n"
    "IDS_WARN_LOAD=Not a data file.\nIDS_OFF=Off\nIDS_YES=Yes\nIDS_NO=No\n"
    "[Resource]\n100=About Radvex\n1015=Radvex 1.0\n131=Language\n1013=Language:\n"
    "1024=Battery saver\n1=OK\n2=Cancel\n";

inline const std::string kChinese =
    "[Face]\ndisp=中文\n"
    "[String]\nIDS_WINDOWNAME=写频软件\nMenu_File=文件(&F)\nMenu_File_New=新建(&N)\n"
    "[Resource]\n1024=省电\n1=确定\n";

// Finds the active modal dialog and hands it to act, once. A dialog that never comes fails the
// test when the timer gives up.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> act, int timeoutMs = 5000)
        : act_(std::move(act)), remaining_(timeoutMs / 10) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer_.stop();
                seen_ = true;
                title_ = modal->windowTitle().toStdString();
                act_(modal);
            } else if (--remaining_ <= 0) {
                timer_.stop();
            }
        });
        timer_.start();
    }
    bool seen() const { return seen_; }
    const std::string& title() const { return title_; }

private:
    QTimer timer_;
    std::function<void(QWidget*)> act_;
    int remaining_;
    bool seen_ = false;
    std::string title_;
};

// The dialog object behind a modal widget.
inline CDialog* DialogOf(QWidget* w) { return dynamic_cast<CDialog*>(CWnd::FromWidget(w)); }

// Closes the dialog as its Cancel would.
inline void Cancel(QWidget* w) {
    if (CDialog* d = DialogOf(w)) d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class AppRun {
public:
    explicit AppRun(const std::string& settings = kSettings,
                    std::map<std::string, std::string> languages = {{"english.lang", kEnglish}}) {
        if (!settings.empty()) dir_.Write("setting.ini", settings);
        for (const auto& [name, text] : languages) dir_.Write(name, text);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) oldConfig_ = old, hadConfig_ = true;
        ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
        platform::SetProgramDirectoryOverride(dir_.path());
    }
    ~AppRun() {
        Stop();
        platform::SetProgramDirectoryOverride("");
        if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // Runs InitInstance with these command-line arguments; the result is InitInstance's.
    bool Start(std::vector<std::string> args = {}) {
        Stop();
        app_ = std::make_unique<CRadvexApp>();
        app_->SetCommandLine(std::move(args));
        return app_->InitInstance();
    }
    void Stop() {
        app_.reset();
        // Windows that went from inside their own events are deleted from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    CRadvexApp* app() const { return app_.get(); }
    CMainFrame* frame() const { return app_ ? dynamic_cast<CMainFrame*>(app_->m_pMainWnd) : nullptr; }
    QWidget* window() const { return frame() ? frame()->Widget() : nullptr; }
    const ScratchDir& dir() const { return dir_; }
    FakeDesktop& desktop() { return desktop_; }

    // Makes the main window the active window, as the user's click would.
    bool Activate() {
        QWidget* w = window();
        if (!w) return false;
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

private:
    ScratchDir dir_;
    FakeDesktop desktop_;
    std::unique_ptr<CRadvexApp> app_;
    std::string oldConfig_;
    bool hadConfig_ = false;
};

}  // namespace apprun

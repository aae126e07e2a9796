#include "app/RadvexApp.h"

#include <string_view>

#include "app/AppPaths.h"
#include "app/AppState.h"
#include "app/HelpTopic.h"
#include "editor/RadvexView.h"
#include "frame/AboutDlg.h"
#include "frame/MainFrame.h"
#include "lang/LangString.h"
#include "lang/LanguageDlg.h"
#include "lang/TranslateWindow.h"
#include "link/PortDlg.h"
#include "platform/core/Desktop.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"

namespace {
constexpr const char* kRegistryKey = "RN-300 radio program software";
constexpr std::size_t kRecentFiles = 4;
}  // namespace

CRadvexApp* GetRadvexApp() { return dynamic_cast<CRadvexApp*>(AfxGetApp()); }

CRadvexApp::CRadvexApp() {
    m_commands.OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_commands.OnCommand(ID_SETTING_PORT, [this] { OnSettingPort(); });
    m_commands.OnCommand(ID_SETTING_LANGUAGE, [this] { OnSettingLanguage(); });
}

CRadvexApp::~CRadvexApp() { m_ComPort.Close(); }

bool CRadvexApp::InitInstance() {
    // Qt's widgets are hosted controls with the desktop's own look from the start: there is
    // nothing to switch on for them.
    if (!SetupPaths()) {
        platform::Desktop& desktop = platform::TheDesktop();
        desktop.MessageBox("Can not find the file setting.ini!", desktop.ApplicationName(),
                           MB_OK | MB_ICONERROR);
        return false;
    }
    TranslateToolkit();
    // Said once, before the window: the settings read now are the shipped ones, and the user's
    // changes will not outlive this run.
    if (const std::string warning = SettingsWarning(); !warning.empty()) {
        platform::Desktop& desktop = platform::TheDesktop();
        desktop.MessageBox(warning, desktop.ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    }
    SkipClearFlag() = true;

    SetRegistryKey(kRegistryKey);
    LoadStdProfileSettings(kRecentFiles);

    AddDocTemplate(CSingleDocTemplate::Make<CRadvexDoc, CMainFrame, CRadvexView>(IDR_MAINFRAME));

    EnableShellOpen();
    RegisterShellFileTypes(false);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return false;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->DragAcceptFiles();
    m_pMainWnd->SetWindowText(LangString("IDS_WINDOWNAME"));
    OpenFleetWindowIfAsked();
    return true;
}

void CRadvexApp::OpenFleetWindowIfAsked() {
    // --fleet opens Program > Program Several Radios at start; --fleet=DIR also makes it look
    // for the cables' device links in DIR instead of /dev/serial/by-id (udev rules of one's
    // own, a simulator's links).
    static constexpr std::string_view kOption = "--fleet";
    for (const std::string& arg : GetCommandLineArgs()) {
        if (arg != kOption && arg.rfind(std::string(kOption) + "=", 0) != 0) continue;
        if (CMainFrame* frame = GetMainFrame())
            frame->OpenFleetWindow(arg.size() > kOption.size() ? arg.substr(kOption.size() + 1)
                                                               : std::string());
        return;
    }
}

CDocument* CRadvexApp::OpenDocumentFile(const std::string& path) {
    SkipClearFlag() = true;
    OnFileNew();
    // The new-document step consumes the flag. Still set, it never ran: the user kept the
    // current document (Cancel on the save question), so nothing is opened, and the flag must
    // not let a later File > New clear the document without asking.
    if (SkipClearFlag()) {
        SkipClearFlag() = false;
        return nullptr;
    }
    return CWinApp::OpenDocumentFile(path);
}

void CRadvexApp::RefreshAll() {
    TranslateToolkit();
    TranslateMenu();
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (auto* doc = frame ? dynamic_cast<CRadvexDoc*>(frame->GetActiveDocument()) : nullptr)
        doc->ReloadFromImage();
    FollowHelpLanguage();
}

void CRadvexApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CRadvexApp::OnSettingPort() {
    CPortDlg dlg;
    dlg.DoModal();
}

void CRadvexApp::OnSettingLanguage() {
    CLanguageDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

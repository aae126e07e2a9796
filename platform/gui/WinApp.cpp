/*
 * AfxWinMain makes the toolkit application and the desktop, builds the CWinApp, passes it the
 * arguments, then runs InitInstance, the event loop and ExitInstance. The application's commands
 * create and open documents through the first document template only, and each open keeps the
 * recent-file list and its menu items in step. The loop ends when the main window is destroyed.
 */
#include "platform/gui/WinApp.h"

#include <QApplication>
#include <QIcon>

#include "platform/core/Desktop.h"
#include "platform/gui/DropDownList.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/QtDesktop.h"
#include "platform/gui/ViewPrinting.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {
// The application object that AfxGetApp and AfxGetMainWnd return; null before construction and
// after destruction.
CWinApp* g_app = nullptr;
}  // namespace

// The resources are compiled into a static library; their registration must be pulled in.
static void InitResources() { Q_INIT_RESOURCE(radvex); }

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

CWinApp::CWinApp(std::string appName) : m_appName(std::move(appName)) {
    InitResources();
    g_app = this;
}

CWinApp::~CWinApp() {
    // Frames and documents go before the application object they call back into.
    for (auto& t : m_templates)
        if (auto* single = dynamic_cast<CSingleDocTemplate*>(t.get())) single->CloseAll();
    m_templates.clear();
    // Cleared only while it still points here, so a newer application object keeps its place.
    if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
    // m_running lets OnMainWindowDestroyed and OnAppExit quit only while the loop runs; with no
    // main window the loop is skipped and ExitInstance runs at once.
    m_running = true;
    if (m_pMainWnd) QApplication::exec();
    m_running = false;
    return ExitInstance();
}

void CWinApp::OnMainWindowDestroyed() {
    m_pMainWnd = nullptr;
    if (m_running) QCoreApplication::quit();
}

bool CWinApp::OnCmdMsg(UINT id) {
    if (m_commands.Dispatch(id)) return true;
    switch (id) {
        case ID_FILE_NEW: OnFileNew(); return true;
        case ID_FILE_OPEN: OnFileOpen(); return true;
        case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); return true;
        case ID_APP_EXIT: OnAppExit(); return true;
        default: break;
    }
    // Recent-file commands form one range: for example ID_FILE_MRU_FILE1 + 2 opens the third entry
    // of the list.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
        OnOpenRecentFile(id);
        return true;
    }
    return false;
}

void CWinApp::OnFileNew() {
    CDocTemplate* t = GetFirstDocTemplate();
    if (!t) return;
    t->OpenDocumentFile({});
    UpdateRecentFileMenu();
}

void CWinApp::OnFileOpen() {
    CDocTemplate* t = GetFirstDocTemplate();
    if (!t) return;
    const std::string name = t->GetDocString(CDocument::filterName);
    const std::string ext = t->GetDocString(CDocument::filterExt);
    // With name N and extension E the filter is "N|*E||"; an empty name gives no filter at all.
    const std::string filter = name.empty() ? std::string() : name + "|*" + ext + "||";
    const auto path = platform::TheDesktop().GetOpenFileName(filter, ext);
    if (!path || path->empty()) return;
    OpenDocumentFile(*path);
}

void CWinApp::OnFilePrintSetup() { platform::PrintSetup(m_pMainWnd); }

void CWinApp::OnAppExit() {
    // Exit asks the main frame to close; with no frame the loop is quit directly.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnClose();
    else if (m_running) QCoreApplication::quit();
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
    CDocTemplate* t = GetFirstDocTemplate();
    if (!t) return nullptr;
    CDocument* doc = t->OpenDocumentFile(path);
    if (doc && !path.empty()) AddToRecentFileList(path);
    else UpdateRecentFileMenu();
    return doc;
}

void CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_recentFiles) return;
    // The id minus ID_FILE_MRU_FILE1 is the list index; an index at or past the list's current
    // length is ignored.
    const std::size_t index = id - ID_FILE_MRU_FILE1;
    if (index >= m_recentFiles->GetCount()) return;
    const std::string path = (*m_recentFiles)[index];
    // An entry that no longer opens leaves the list; one the user only declined to switch to
    // (cancelling the save-changes question) stays.
    const CDocTemplate* t = GetFirstDocTemplate();
    if (!OpenDocumentFile(path) && !(t && t->LastOpenDeclined())) {
        m_recentFiles->Remove(index);
        UpdateRecentFileMenu();
    }
}

void CWinApp::LoadStdProfileSettings(std::size_t recentFiles) {
    // Zero leaves the list absent, so recent-file commands and menu updates do nothing.
    if (recentFiles == 0) return;
    m_recentFiles = std::make_unique<CRecentFileList>(
        m_registryKey.empty() ? m_appName : m_registryKey, m_appName, recentFiles);
    m_recentFiles->ReadList();
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (!m_recentFiles || path.empty()) return;
    m_recentFiles->Add(path);
    UpdateRecentFileMenu();
}

void CWinApp::UpdateRecentFileMenu() {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CMenu* menu = frame ? frame->GetMenu() : nullptr;
    if (!menu || !m_recentFiles) return;
    // One item in the recent-file range stays as the anchor; the rest are made again.
    UINT anchor = 0;
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id) {
        if (menu->GetMenuState(id, MF_BYCOMMAND) == MF_ERROR) continue;
        if (!anchor) anchor = id;
        else menu->DeleteMenu(id, MF_BYCOMMAND);
    }
    if (!anchor) return;
    const std::size_t count = m_recentFiles->GetCount();
    // With an empty list the anchor becomes a greyed ID_FILE_MRU_FILE1 item showing the text the
    // main menu template gives that id.
    if (count == 0) {
        std::string placeholder;
        if (const auto* items = FindMenuTemplate(IDR_MAINFRAME)) {
            for (const auto& top : *items)
                for (const auto& item : top.children)
                    if (item.id == ID_FILE_MRU_FILE1) placeholder = item.text;
        }
        menu->ModifyMenu(anchor, MF_BYCOMMAND | MF_GRAYED, ID_FILE_MRU_FILE1, placeholder);
        return;
    }
    // With 3 files the anchor becomes item FILE1+2 for the last file, then FILE1 and FILE1+1 are
    // each inserted before it, so the menu reads in list order.
    const UINT last = ID_FILE_MRU_FILE1 + UINT(count) - 1;
    menu->ModifyMenu(anchor, MF_BYCOMMAND | MF_ENABLED, last,
                     m_recentFiles->GetDisplayName(count - 1));
    for (std::size_t i = 0; i + 1 < count; ++i)
        menu->InsertMenu(last, MF_BYCOMMAND | MF_ENABLED, ID_FILE_MRU_FILE1 + UINT(i),
                         m_recentFiles->GetDisplayName(i));
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    // A null template is ignored; the first template added is the one New, Open and the recent
    // files use.
    if (docTemplate) m_templates.push_back(std::move(docTemplate));
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    // Resets info first; the first argument not starting with '-' becomes the file to open, later
    // ones are ignored, and with none the command stays FileNew.
    info = CCommandLineInfo{};
    for (const std::string& arg : m_args) {
        if (arg.empty() || arg[0] == '-') continue;
        if (info.m_strFileName.empty()) {
            info.m_strFileName = arg;
            info.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnCmdMsg(ID_FILE_NEW);
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
        case CCommandLineInfo::FileNothing: return true;
    }
    return false;
}

int AfxWinMain(int argc, char** argv, const std::function<std::unique_ptr<CWinApp>()>& makeApp) {
    std::unique_ptr<QApplication> toolkit;
    // An application made before this call is reused and left to its owner.
    if (!QApplication::instance()) toolkit = std::make_unique<QApplication>(argc, argv);
    // Closing the last window must not end the loop by itself; the loop ends through
    // OnMainWindowDestroyed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any window: given later, a style makes every window made so far polish itself anew.
    UseDropDownListsThroughout();
    QtDesktop desktop;
    platform::Desktop* previous = platform::SetDesktop(&desktop);
    int code = 0;
    {
        std::unique_ptr<CWinApp> app = makeApp();
        QApplication::setApplicationName(QString::fromStdString(app->GetAppName()));
        std::vector<std::string> args;
        // The toolkit has taken its own options out of argv already.
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        app->SetCommandLine(std::move(args));
        // A failed InitInstance skips the loop but still calls ExitInstance, whose result becomes
        // the exit code.
        code = app->InitInstance() ? app->Run() : app->ExitInstance();
    }
    platform::SetDesktop(previous);
    return code;
}

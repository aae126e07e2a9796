/*
 * Runs the main window. The constructor binds menu commands to handlers. OnCreate builds the
 * toolbar and status bar, shows the port and safe-write switches as setting.ini holds them, and
 * starts a timer. That timer and the menu-popup handler keep the edit commands greyed as the
 * active view reports. The fleet window is owned through m_fleetDlg: OnClose lets it refuse, and
 * DestroyWindow releases it and closes the app's COM port before the frame goes. Tooltip texts
 * come from the language file by command id and are cut to fit the 8-bit or wide tooltip buffer.
 */
#include "frame/MainFrame.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "app/AppPaths.h"
#include "app/HelpTopic.h"
#include "app/RadvexApp.h"
#include "editor/RadvexView.h"
#include "lang/LangString.h"
#include "link/BackupStore.h"
#include "link/FleetDlg.h"
#include "link/TransferDlg.h"
#include "platform/core/Desktop.h"
#include "platform/core/Profile.h"
#include "platform/gui/WinApp.h"
#include "res/Resource.h"

namespace {

// Pane 0 is the port pane that ShowPortPane writes, so this order fixes that index.
constexpr UINT kIndicators[] = {IDS_PORT_PANE, ID_INDICATOR_NUM};

// How often the toolbar's undo and redo follow the document, as an idle update would.
constexpr UINT_PTR kUpdateTimer = 1;
constexpr UINT kUpdateMs = 200;

// UpdateEditCommands walks this list; of these, only undo and redo also have toolbar buttons.
constexpr UINT kEditCommands[] = {ID_EDIT_UNDO,  ID_EDIT_REDO,  ID_EDIT_CUT,       ID_EDIT_COPY,
                                  ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL};

// A tooltip holds at most 19 characters (bytes in the 8-bit request) and its terminating zero.
constexpr std::size_t kTipLength = 19;

// Decodes by lead byte only: the count of continuation bytes comes from the first byte, and each
// following byte adds its low six bits. Example: 0xC3 0xA9 gives extra 1 and cp 0x03, then (0x03
// << 6) | 0x29 = 0xE9.
std::wstring Widen(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        std::size_t j = i + 1;
        // j stops at the string's end, so a sequence cut short keeps the bits read so far and i
        // still moves past it.
        for (; j < utf8.size() && j <= i + std::size_t(extra); ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        out.push_back(wchar_t(cp));
        i = j;
    }
    return out;
}

}  // namespace

// Null when there is no main window or it is not a CMainFrame.
CMainFrame* GetMainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

CMainFrame::CMainFrame() {
    m_commands.OnCommand(ID_PROGRAM_READDATA, [this] { OnReadData(); });
    m_commands.OnCommand(ID_PROGRAM_WRITEDATA, [this] { OnWriteData(); });
    m_commands.OnCommand(ID_HELP_HELP, [this] { OnHelp(); });
    m_commands.OnCommand(ID_FILE_OPEN_BACKUP, [this] { OnOpenBackup(); });
    m_commands.OnCommand(ID_SETTING_BACKUP, [this] { ToggleSetting("backup"); });
    m_commands.OnCommand(ID_SETTING_VERIFY, [this] { ToggleSetting("verify"); });
    m_commands.OnCommand(ID_PROGRAM_FLEET, [this] { OpenFleetWindow(); });
}

CMainFrame::~CMainFrame() = default;

CFleetDlg* CMainFrame::FleetWindow() const {
    // A dialog that exists but was closed or hidden counts as not open, so OpenFleetWindow
    // replaces it.
    return m_fleetDlg && m_fleetDlg->IsWindow() && m_fleetDlg->IsWindowVisible() ? m_fleetDlg.get()
                                                                                 : nullptr;
}

CFleetDlg* CMainFrame::OpenFleetWindow(const std::string& linkFolder) {
    if (CFleetDlg* open = FleetWindow()) {
        open->BringWindowToTop();
        return open;
    }
    // A window closed before has stopped its stations; a fresh one scans the cables anew.
    m_fleetDlg.reset();
    auto dlg = std::make_unique<CFleetDlg>(this);
    if (!linkFolder.empty()) dlg->SetLinkFolder(linkFolder);
    // On failure dlg is destroyed on return and m_fleetDlg stays empty, so the caller gets null.
    if (!dlg->Create(this)) return nullptr;
    dlg->BringWindowToTop();
    m_fleetDlg = std::move(dlg);
    return m_fleetDlg.get();
}

void CMainFrame::OnClose() {
    // When the fleet window refuses, returning here skips the base close and the program keeps
    // running.
    if (CFleetDlg* fleet = FleetWindow(); fleet && !fleet->MayClose()) return;
    CFrameWnd::OnClose();
}

void CMainFrame::UpdateSafeWriteMenu() {
    CMenu* menu = GetMenu();
    if (!menu) return;
    for (const auto& [id, key] : {std::pair{ID_SETTING_BACKUP, "backup"},
                                  std::pair{ID_SETTING_VERIFY, "verify"}}) {
        // A missing key reads as 1, so both switches show checked until the user turns one off.
        const bool on = platform::GetPrivateProfileInt("setup", key, 1, GetSettingPath()) != 0;
        menu->CheckMenuItem(id, on ? UINT(MF_CHECKED) : UINT(MF_UNCHECKED));
    }
}

void CMainFrame::ToggleSetting(const char* key) {
    // Written only now that the user changes it; a missing key stays the default (on).
    const bool on = platform::GetPrivateProfileInt("setup", key, 1, GetSettingPath()) != 0;
    // Writes the opposite of the value read, so a missing key (1) becomes "0".
    WriteSetting("setup", key, on ? "0" : "1");
    UpdateSafeWriteMenu();
}

void CMainFrame::OnOpenBackup() {
    CWinApp* app = AfxGetApp();
    CDocTemplate* t = app ? app->GetFirstDocTemplate() : nullptr;
    if (!t) return;
    const std::string name = t->GetDocString(CDocument::filterName);
    const std::string ext = t->GetDocString(CDocument::filterExt);
    // Example: name "Radvex data" and ext ".dat" give "Radvex data|*.dat||". Without a filter name
    // the dialog gets an empty filter.
    const std::string filter = name.empty() ? std::string() : name + "|*" + ext + "||";
    // The folder may not exist before the first write; the dialog then starts where it would.
    const auto path = platform::TheDesktop().GetOpenFileNameIn(DefaultBackupFolder(), filter, ext);
    // Cancelling yields no path or an empty one, and nothing opens.
    if (!path || path->empty()) return;
    app->OpenDocumentFile(*path);
}

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CMainFrame::OnCreate() {
    // Any failure returns -1, which makes the window's creation fail.
    if (CFrameWnd::OnCreate() == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                               CRect(), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    // DockControlBar needs both the bar's and the frame's EnableDocking calls made first.
    DockControlBar(&m_wndToolBar);
    SetWindowPos(0, 0, 900, 650);
    CenterWindow();
    // A missing com key shows COM1.
    ShowPortPane(platform::GetPrivateProfileInt("setup", "com", 1, GetSettingPath()));
    UpdateSafeWriteMenu();
    // Opening a menu refreshes every edit item; the timer never asks about these.
    if (CMenu* menu = GetMenu()) menu->SetInitPopupHandler([this] { UpdateEditCommands(true); });
    // Every 200 ms OnTimer refreshes only undo and redo.
    SetTimer(kUpdateTimer, kUpdateMs);
    return 0;
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (id == kUpdateTimer) UpdateEditCommands(false);
}

void CMainFrame::UpdateEditCommands(bool menuToo) {
    auto* view = dynamic_cast<CRadvexView*>(GetActiveView());
    for (UINT id : kEditCommands) {
        // Without menuToo, only undo and redo are asked of the view. Cut, copy, paste and the rest
        // are skipped entirely.
        const bool toolbar = id == ID_EDIT_UNDO || id == ID_EDIT_REDO;
        if (!toolbar && !menuToo) continue;
        // With no active CRadvexView, every command is disabled.
        const bool enabled = view && view->IsEditCommandEnabled(id);
        if (toolbar) m_wndToolBar.EnableButton(id, enabled);
        if (CMenu* menu = GetMenu(); menu && menuToo)
            menu->EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

void CMainFrame::ShowPortPane(int port) {
    char text[32];
    // Example: port 3 gives "COM3"; 32 bytes hold any int with its prefix.
    std::snprintf(text, sizeof text, "COM%d", port);
    m_wndStatusBar.SetPaneText(0, text, true);
}

void CMainFrame::OnUpdateFrameTitle(bool) { SetWindowText(LangString("IDS_WINDOWNAME")); }

bool CMainFrame::OnToolTipText(UINT, NMHDR* nmhdr, LRESULT* result) {
    UINT id = UINT(nmhdr->idFrom);
    const bool wide = nmhdr->code == TTN_NEEDTEXTW;
    const UINT flags = wide ? reinterpret_cast<TOOLTIPTEXTW*>(nmhdr)->uFlags
                            : reinterpret_cast<TOOLTIPTEXTA*>(nmhdr)->uFlags;
    // A tool named by its window stands for that window's control id.
    if (flags & TTF_IDISHWND) id = nmhdr->hwndFrom ? nmhdr->hwndFrom->GetDlgCtrlID() : 0;
    std::string text;
    // Undo and Redo are Radvex's own buttons: a language file made before them may lack them.
    if (id == ID_EDIT_UNDO || id == ID_EDIT_REDO)
        text = LangStringOrEnglish("IDS_TIP_" + std::to_string(id));
    else if (id != 0)
        text = LangString("IDS_TIP_" + std::to_string(id));
    if (wide) {
        auto* tip = reinterpret_cast<TOOLTIPTEXTW*>(nmhdr);
        // Widens first, then keeps at most kTipLength wide characters; the copy of size() + 1
        // includes the terminating zero.
        const std::wstring w = Widen(text).substr(0, kTipLength);
        std::wmemcpy(tip->szText, w.c_str(), w.size() + 1);
    } else {
        auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(nmhdr);
        // Cuts to at most kTipLength bytes through Utf8Truncate; the copy of size() + 1 includes
        // the terminating zero.
        const std::string cut = platform::Utf8Truncate(text, kTipLength);
        std::memcpy(tip->szText, cut.c_str(), cut.size() + 1);
    }
    // Tooltips always stand above every other window here; nothing to raise.
    if (result) *result = 0;
    return true;
}

void CMainFrame::OnReadData() {
    CTransferDlg dlg;
    // isRead is 1 here and 0 in OnWriteData; both open the same modal transfer dialog.
    dlg.isRead = 1;
    dlg.DoModal();
}

void CMainFrame::OnWriteData() {
    CTransferDlg dlg;
    dlg.isRead = 0;
    dlg.DoModal();
}

void CMainFrame::OnHelp() {
    // The help file beside the active language file, at its first page.
    ShowHelpTopic("");
}

bool CMainFrame::DestroyWindow() {
    // Its stations write through ports and into the log; they stop before anything else goes.
    m_fleetDlg.reset();
    // The port is closed only when the app exists and the port is open.
    if (CRadvexApp* app = GetRadvexApp(); app && app->GetComPort().IsOpen())
        app->GetComPort().Close();
    return CFrameWnd::DestroyWindow();
}

#pragma once
// The main window: menu, toolbar, status bar with the port pane, toolbar tooltips from the
// language file, help, and the two transfer commands.
#include "platform/gui/FrameWnd.h"
#include "platform/gui/StatusBar.h"
#include "platform/gui/ToolBar.h"

class CFleetDlg;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Shows the window that programs several radios (modeless: the main window stays usable),
    // making it first when it is not open. `linkFolder`, when given, is where the window looks
    // for the cables' device links instead of /dev/serial/by-id (a window that is open already
    // keeps its own). Returns the window, or null when it cannot be made.
    CFleetDlg* OpenFleetWindow(const std::string& linkFolder = {});
    // The window while it is open, else null.
    CFleetDlg* FleetWindow() const;

    // Shows "COM<port>" in the first pane of the status bar.
    void ShowPortPane(int port);

    // Greys the edit commands that cannot act now: the toolbar's undo and redo, and with
    // menuToo every edit item of the menu (asked when a menu opens, as it reads the clipboard).
    void UpdateEditCommands(bool menuToo);

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

    bool DestroyWindow() override;
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(bool addToTitle) override;

protected:
    int OnCreate() override;
    bool OnToolTipText(UINT id, NMHDR* nmhdr, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    // Radios being written by the fleet window: asks before the program closes.
    void OnClose() override;

    // Puts the check marks of the Setting menu's backup and check switches as setting.ini has
    // them.
    void UpdateSafeWriteMenu();

private:
    void OnOpenBackup();
    void ToggleSetting(const char* key);
    void OnReadData();
    void OnWriteData();
    void OnHelp();

    std::unique_ptr<CFleetDlg> m_fleetDlg;
};

// The main window of the running program, or null.
CMainFrame* GetMainFrame();

#pragma once
// CFrameWnd: the main window. It holds the menu, the control bars, the accelerator table and the
// one view, and routes every command: active view, document, frame, application.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Document.h"
#include "platform/gui/CommandMap.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"

class CControlBar;
class QObject;
class CDocTemplate;
class CView;

// What the frame is made with; PreCreateWindow may change it.
struct CREATESTRUCT {
    int x = 0, y = 0, cx = 0, cy = 0;  // 0 size: the window system's choice
    DWORD style = 0;
    std::string name;
};

// Tooltip text requests (WM_NOTIFY codes) and their records.
enum : int { TTN_NEEDTEXTA = -520, TTN_NEEDTEXTW = -530 };
enum : UINT { TTF_IDISHWND = 0x1 };
struct TOOLTIPTEXTA {
    NMHDR hdr;
    const char* lpszText = nullptr;
    char szText[80] = {};
    UINT uFlags = 0;
};
struct TOOLTIPTEXTW {
    NMHDR hdr;
    const wchar_t* lpszText = nullptr;
    wchar_t szText[80] = {};
    UINT uFlags = 0;
};

// Docking sides of control bars.
enum : DWORD {
    CBRS_ALIGN_LEFT = 0x1000,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_ALIGN_RIGHT = 0x4000,
    CBRS_ALIGN_BOTTOM = 0x8000,
    CBRS_ALIGN_ANY = 0xF000,
    CBRS_TOP = CBRS_ALIGN_TOP,
    CBRS_BOTTOM = CBRS_ALIGN_BOTTOM,
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLYBY = 0x0020,
    CBRS_GRIPPER = 0x00400000,
    CBRS_SIZE_DYNAMIC = 0x0040,
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window with the menu, accelerators and icon of resourceId, then runs
    // OnCreate. False when creation fails (the window is gone again).
    bool LoadFrame(UINT resourceId, CDocTemplate* docTemplate = nullptr,
                   CDocument* document = nullptr);
    virtual bool PreCreateWindow(CREATESTRUCT& cs) { return true; }
    // The base makes the view when the frame is created for a document.
    int OnCreate() override;
    bool DestroyWindow() override;
    // The close box and File > Exit: asks the document first.
    virtual void OnClose();

    CView* GetActiveView() const { return m_view.get(); }
    CDocument* GetActiveDocument() const { return m_document; }
    void SetActiveView(CView* view);

    // The caption: "document title - application title" unless a frame says otherwise.
    virtual void OnUpdateFrameTitle(bool addToTitle);
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }

    CMenu* GetMenu() { return m_menu.IsValid() ? &m_menu : nullptr; }
    void DrawMenuBar();
    bool LoadAccelTable(UINT resourceId);

    // Hands an edit that is still open in the focused field to the document, as the field's
    // loss of the focus would. Runs before every command the user gives (they may read, save,
    // print, replace or close the document), before the close and before a dropped file is
    // opened.
    void CommitPendingEdit();

    // A command the user gives through the menu, an accelerator or the toolbar: an open edit
    // is stored first (except for the edit commands, which work on it), then the command takes
    // the route. False when nobody answers it.
    bool RunCommand(UINT id);
    // Runs a command through the route; false when nobody answers it.
    bool RouteCommand(UINT id);
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnCmdMsg(UINT id) override;

    // Tooltip text requests arrive here from the control bars.
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual bool OnToolTipText(UINT id, NMHDR* nmhdr, LRESULT* result);

    // Control bars and docking.
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar);
    void RecalcLayout();

    void DragAcceptFiles(bool accept = true);
    void OnDropFiles(const std::string& path) override;

    // The frame's window: moved and sized in screen pixels, centred on the desktop.
    void SetWindowPos(int x, int y, int cx, int cy);
    void CenterWindow();
    void ActivateFrame(int cmdShow = -1);

    // The frame that contains the window (itself for a frame).
    static CFrameWnd* FromChild(CWnd* wnd);

protected:
    CommandMap m_commands;

private:
    friend class CDocTemplate;
    friend class CControlBar;

    std::unique_ptr<CView> m_view;
    CDocument* m_document = nullptr;
    CDocTemplate* m_template = nullptr;
    CMenu m_menu;
    std::string m_title;
    DWORD m_dockStyle = 0;
    struct Accel;
    std::vector<std::unique_ptr<Accel>> m_accels;
    std::unique_ptr<QObject> m_filter;
};

#pragma once
// CWnd: one window object wrapping one Qt widget. Qt's events arrive as the handlers below;
// a derived class overrides the ones it answers. A handler's base implementation means "let the
// widget do its own default work" (for a wrapped native control such as a line edit, calling
// CWnd::OnChar lets the character through; not calling it eats the character).
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/gui/Messages.h"

class QWidget;
class CDC;
class CFont;
class CScrollBar;

// Messages the window core dispatches besides those of Messages.h.
enum : UINT {
    WM_GETFONT = 0x0031,
    WM_SETTINGCHANGE = 0x001A,
    WM_SETCURSOR = 0x0020,
    WM_COMMAND = 0x0111,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200,
};
// Hit-test code passed to OnSetCursor for the client area.
enum : UINT { HTCLIENT = 1 };
// Key flags of OnKeyDown/OnChar: the key was already down (auto-repeat).
enum : UINT { KF_REPEAT = 0x4000 };

constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
    return WPARAM((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}

// ShowWindow commands.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_SHOWNA = 8 };

// Scroll bar information, as SetScrollInfo/GetScrollInfo use it.
enum : UINT {
    SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8,
    SIF_TRACKPOS = 0x10, SIF_ALL = 0x17,
};
struct SCROLLINFO {
    UINT fMask = SIF_ALL;
    int nMin = 0, nMax = 0;
    UINT nPage = 0;
    int nPos = 0, nTrackPos = 0;
};

// Dialog-code answers of OnGetDlgCode.
enum : UINT { DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4,
              DLGC_WANTCHARS = 0x80 };

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creation. Create makes this object's own widget (a plain painted window) as a child of
    // parent (or top-level when parent is null). Attach wraps an existing widget instead (the
    // controls of a dialog template, a native line edit); the widget's events then reach this
    // object's handlers. SubclassDlgItem binds this object to the control with that id in parent
    // and calls PreSubclassWindow.
    bool Create(const std::string& text, const CRect& rect, CWnd* parent, UINT id);
    void Attach(QWidget* widget, UINT id = 0);
    bool SubclassDlgItem(UINT id, CWnd* parent);
    virtual void PreSubclassWindow() {}
    virtual bool DestroyWindow();
    bool IsWindow() const;  // the widget exists
    // Unbinds the widget from this object without destroying it; returns it.
    QWidget* Detach();

    QWidget* Widget() const;             // platform use only
    static CWnd* FromWidget(QWidget* w);  // the CWnd that wraps w, or null

    // Identity and family.
    UINT GetDlgCtrlID() const;
    void SetDlgCtrlID(UINT id);
    CWnd* GetParent() const;
    CWnd* GetDlgItem(UINT id) const;  // a direct or deeper child with that id, or null
    CWnd* GetTopLevelParent() const;
    // The owner receives a control's notifications instead of its parent when set.
    void SetOwner(CWnd* owner);
    CWnd* GetOwner() const;  // the owner when set, else the parent

    // Text, visibility, state.
    virtual void SetWindowText(const std::string& text);
    virtual std::string GetWindowText() const;
    void ShowWindow(int cmdShow);
    bool IsWindowVisible() const;
    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;

    // Geometry, in pixels relative to the parent's client area (client rect: own area from 0,0,
    // without scroll bars).
    void MoveWindow(const CRect& rect, bool repaint = true);
    void GetClientRect(CRect* rect) const;
    void GetWindowRect(CRect* rect) const;  // in screen coordinates
    void ScreenToClient(CPoint* point) const;
    void ScreenToClient(CRect* rect) const;
    void ClientToScreen(CPoint* point) const;
    void ClientToScreen(CRect* rect) const;

    // Painting.
    void Invalidate(bool erase = true);
    void InvalidateRect(const CRect* rect, bool erase = true);  // null: the whole client area
    void UpdateWindow();
    void RedrawWindow();
    CRect GetPaintRect() const;  // the update rectangle during OnPaint
    // Moves the pixels of rect (null: the client area) by dx, dy and repaints what is exposed.
    void ScrollWindow(int dx, int dy, const CRect* rect = nullptr);

    // Focus and mouse capture.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();

    // Timers: OnTimer(id) every elapse milliseconds on the user-interface thread.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    bool KillTimer(UINT_PTR id);

    // Messages sent by code: WM_NOTIFY goes to OnNotify (lParam points at an NMHDR-headed
    // record), WM_SETFONT to OnSetFont, everything else to WindowProc.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Queues the message; it is sent from the event loop, if this window still exists then.
    void PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Offers msg to PreTranslateMessage of from and then of each of its parents; true when one
    // of them swallowed it. The window core does this for every key press, key release and
    // character that reaches a window of this layer (once per event), so nothing else needs to.
    static bool WalkPreTranslateTree(CWnd* from, MSG* msg);

    // Scroll bars of this window (SB_HORZ, SB_VERT, SB_BOTH).
    bool SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw = true);
    bool GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, bool redraw = true);
    void SetScrollRange(int bar, int minPos, int maxPos, bool redraw = true);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    int GetScrollLimit(int bar) const;
    void ShowScrollBar(int bar, bool show = true);
    void EnableScrollBarCtrl(int bar, bool enable = true);

    // Font of the window (null: the default font).
    void SetFont(CFont* font, bool redraw = true);
    CFont* GetFont() const;

    // Handlers. Return values follow the framework: true means handled.
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnPaint();
    virtual bool OnEraseBkgnd(CDC* dc);
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual bool OnMouseWheel(UINT flags, short zDelta, CPoint point);
    virtual void OnKeyDown(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnKeyUp(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnChar(UINT nChar, UINT repCnt, UINT flags);  // nChar: Unicode code point
    virtual UINT OnGetDlgCode() { return 0; }
    virtual void OnVScroll(UINT sbCode, UINT pos, CScrollBar* scrollBar) {}
    virtual void OnHScroll(UINT sbCode, UINT pos, CScrollBar* scrollBar) {}
    virtual bool OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) { return false; }
    virtual void OnTimer(UINT_PTR id) {}
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) { return false; }
    virtual void OnSetFocus(CWnd* oldWnd) {}
    virtual void OnKillFocus(CWnd* newWnd) {}
    virtual void OnCaptureChanged(CWnd* wnd) {}
    virtual void OnSysColorChange() {}  // the desktop's palette changed
    virtual void OnSettingChange() {}   // a desktop setting (such as the wheel's) changed
    // WM_COMMAND: the low word of wParam is the id, the high word the notification code. The
    // default routes the id to OnCmdMsg.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnSetFont(CFont* font, bool redraw) {}
    virtual void OnContextMenu(CWnd* wnd, CPoint screenPoint) {}
    virtual void OnDropFiles(const std::string& path) {}

    // Key messages are offered here before the focused control sees them: first to the focused
    // window, then to each of its parents. Return true to swallow the message.
    virtual bool PreTranslateMessage(MSG* msg) { return false; }

    // Command routing by id (menu, toolbar, accelerator, buttons): return true when handled.
    virtual bool OnCmdMsg(UINT id) { return false; }

protected:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct WndAccess;  // the rest of the window core (DC, fonts, scroll bars)
};

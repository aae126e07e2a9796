#pragma once
// Private to the window core: the state behind each CWnd and the bridge between Qt's events and
// the CWnd handlers. Nothing outside platform/gui includes this.
#include <QObject>
#include <QPicture>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/gui/Wnd.h"

class QPaintEvent;
class WndWidget;

// Receives the events of an attached native widget, and the timers of any window.
class WndBridge : public QObject {
public:
    explicit WndBridge(CWnd* wnd) : wnd_(wnd) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    CWnd* wnd_;
};

struct CWnd::Impl {
    explicit Impl(CWnd* self);

    CWnd* self;
    QPointer<QWidget> widget;
    bool ownsWidget = false;  // made by Create: destroyed with this object
    bool autoDelete = false;  // a stand-in object: deleted with its widget or when replaced
    bool native = false;      // a native widget watched through the event filter
    UINT id = 0;
    CWnd* owner = nullptr;
    CFont* font = nullptr;
    int backgroundSysColor = -1;
    QMetaObject::Connection destroyedConnection;
    WndBridge bridge;

    std::map<UINT_PTR, int> timers;  // our id -> Qt's timer id

    struct Bar {
        QPointer<QScrollBar> bar;
        SCROLLINFO info{SIF_ALL, 0, 0, 0, 0, 0};
        bool visible = false;
        bool enabled = true;
    };
    Bar bars[2];  // SB_HORZ, SB_VERT
    int barReentry = 0;
    QSize lastClientSize{-1, -1};

    // Set by a base handler during dispatch: the widget's own processing should follow.
    bool wantDefault = false;
    const QPaintEvent* paintEvent = nullptr;

    // Drawing done outside painting through a client DC: shown over the next paints.
    std::vector<QPicture> clientPictures;
    QRegion invertRegion;

    // Event dispatch. Returns true when the event is consumed (no default processing).
    bool Dispatch(QWidget* w, QEvent* e);
    void PaintOverlays(QWidget* w);

    // Scroll bars.
    QScrollBar* EnsureBar(int which);
    void SyncBar(int which);
    void UpdateBarVisibility(int which);
    void LayoutBars();
    void NotifyClientSize(bool force);
    void OnBarAction(int which, int action);
    int ClampPos(int which, int pos) const;

    void Bind(QWidget* w, bool owns);
    void Unbind();
    void OnWidgetDestroyed();

    int dispatchDepth = 0;
    quint64 serial = 0;
};

struct WndAccess {
    static CWnd::Impl* Of(const CWnd* wnd) { return wnd ? wnd->impl_.get() : nullptr; }
};

// The windows alive now (for broadcasts and for queued messages).
std::vector<CWnd*> LiveWindows();
bool IsLiveWindow(CWnd* wnd, quint64 serial);

// Pointer state shared by the window core and SysInfo.
struct PointerState {
    QPointer<QWidget> mouseWidget;  // the widget that received the last mouse event
    bool clipped = false;
    QRect clip;                     // screen coordinates, while clipped
    UINT cursor = 32512;            // IDC_ARROW
};
PointerState& Pointer();

// Applies a window font to a widget (Font.cpp).
void ApplyFontToWidget(QWidget* w, CFont* font);

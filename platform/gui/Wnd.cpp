/*
 * CWnd wraps a Qt widget and turns its Qt events into Windows-style handler calls. Impl::Bind ties
 * a CWnd to a widget by storing the CWnd's address as a widget property. It then either names the
 * CWnd as owner of a WndWidget or installs the bridge as event filter on any other widget.
 * Impl::Dispatch maps paint, mouse, wheel, key, focus and context-menu events to the OnXxx
 * handlers, and the handlers' default versions decide whether Qt's own processing follows. A
 * registry gives each live CWnd a serial, so widget lookups and queued messages can reject deleted
 * objects. Timers, scroll bars and a shared pointer state complete the window services.
 */
#include "platform/gui/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTimerEvent>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <deque>
#include <unordered_map>

#include "platform/gui/SysInfo.h"
#include "platform/gui/WndImpl.h"
#include "platform/gui/WndWidget.h"

namespace {

// Property names under which a widget stores the address of its CWnd and its control id;
// FromWidget and FindChildById read them back.
constexpr const char* kWndProperty = "radvex.cwnd";
constexpr const char* kIdProperty = "radvex.ctrlId";

// Maps each live CWnd to the serial it got at construction. If a later object reuses a deleted
// object's address, it gets a new serial, so IsLiveWindow can tell the two apart.
std::unordered_map<CWnd*, quint64>& Registry() {
    static std::unordered_map<CWnd*, quint64> windows;
    return windows;
}
// Only ever incremented, so serials are unique within a run and also record construction order.
quint64 g_nextSerial = 1;

// Focus changes: Qt tells the widget gaining focus nothing about the one that lost it.
QPointer<QWidget> g_lastFocusOut;

// A key event that propagates from a child to its parents is offered to PreTranslateMessage
// only once; it is recognised by its address, type, key and time stamp.
struct OfferedKey {
    const QEvent* event = nullptr;
    int type = 0, key = 0;
    quint64 timestamp = 0;
    // Records whether PreTranslateMessage took the event at its first offer, so the same event
    // reaching parent widgets later is consumed without asking again.
    bool swallowed = false;
} g_offered;

// Walks up from w through its parent widgets and returns the first one whose bound CWnd is still
// registered; null when there is none.
CWnd* NearestWnd(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (CWnd* wnd = CWnd::FromWidget(w)) return wnd;
    return nullptr;
}

// Searches breadth-first below root (root itself is not tested), so the shallowest widget carrying
// the id wins. Children that are not widgets are neither tested nor descended into.
QWidget* FindChildById(QWidget* root, UINT id) {
    if (!root) return nullptr;
    std::deque<QWidget*> queue{root};
    while (!queue.empty()) {
        QWidget* w = queue.front();
        queue.pop_front();
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child) continue;
            const QVariant v = child->property(kIdProperty);
            if (v.isValid() && v.toUInt() == id) return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

// Keys that move or edit without typing give no character message, whatever text the window
// system attaches to them: X11 gives Delete the text U+007F, which would otherwise reach a
// field's character filter and be refused there instead of deleting.
bool IsCharacterKey(UINT vk) {
    if (vk >= VK_PRIOR && vk <= VK_DOWN) return false;  // page keys, End, Home, arrows
    if (vk == VK_INSERT || vk == VK_DELETE) return false;
    // F1 through F24, 24 codes from VK_F1 on, give no character either.
    return !(vk >= VK_F1 && vk < VK_F1 + 24);
}

// Qt's key values for A–Z and the top-row digits equal the virtual-key codes, so they pass through
// unchanged. The keypad modifier picks other codes for digits and some punctuation, and any key
// not listed gives 0.
UINT VirtualKeyOf(const QKeyEvent* ke) {
    const int k = ke->key();
    const bool keypad = ke->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return UINT(k);
    // For example, Key_7 with the keypad modifier gives 0x60 + 7 = 0x67, while without it the
    // result is Key_7's own value.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return keypad ? 0x60 + UINT(k - Qt::Key_0) : UINT(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + UINT(k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_Period: return keypad ? 0x6E : 0xBE;
        case Qt::Key_Comma: return 0xBC;
        case Qt::Key_Minus: return keypad ? 0x6D : 0xBD;
        case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
        case Qt::Key_Equal: return 0xBB;
        // An asterisk typed off the keypad has no code here and gives 0.
        case Qt::Key_Asterisk: return keypad ? 0x6A : 0;
        case Qt::Key_Slash: return keypad ? 0x6F : 0xBF;
        default: return 0;
    }
}

// Only the left and right buttons and Shift and Ctrl are translated; the middle button and Alt set
// no flag.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

CPoint ToPoint(QPoint p) { return {p.x(), p.y()}; }

// Points given to mouse handlers stay inside the confinement rectangle while there is one.
QPoint ConfinedLocal(QWidget* w, QPoint local) {
    const PointerState& ps = Pointer();
    if (!ps.clipped) return local;
    QPoint g = w->mapToGlobal(local);
    // The max keeps clamp's upper bound at or above its lower bound, as std::clamp requires. A
    // clip rectangle with right 80 and left 100 pins x to 100.
    g.setX(std::clamp(g.x(), ps.clip.left(), std::max(ps.clip.left(), ps.clip.right())));
    g.setY(std::clamp(g.y(), ps.clip.top(), std::max(ps.clip.top(), ps.clip.bottom())));
    // Mapped back so the handler still receives client coordinates of w.
    return w->mapFromGlobal(g);
}

}  // namespace

// Sorting the (serial, window) pairs orders by serial, which is unique, so windows come out in
// construction order, oldest first.
std::vector<CWnd*> LiveWindows() {
    std::vector<std::pair<quint64, CWnd*>> v;
    for (auto& [w, s] : Registry()) v.push_back({s, w});
    std::sort(v.begin(), v.end());
    std::vector<CWnd*> out;
    for (auto& [s, w] : v) out.push_back(w);
    return out;
}

// False both for a deleted object and for a new object that now occupies the same address under a
// different serial.
bool IsLiveWindow(CWnd* wnd, quint64 serial) {
    auto it = Registry().find(wnd);
    return it != Registry().end() && it->second == serial;
}

// One pointer state for the whole process, created on first use.
PointerState& Pointer() {
    static PointerState state;
    return state;
}

// ---- Impl ------------------------------------------------------------------------------------

CWnd::Impl::Impl(CWnd* s) : self(s), bridge(s) {}

// If w already belongs to another CWnd, that object is unbound first and deleted if it was marked
// autoDelete. This is how a window made by CreateRegisteredWindow or GetDlgItem gives way to the
// object that binds next.
void CWnd::Impl::Bind(QWidget* w, bool owns) {
    if (CWnd* prev = CWnd::FromWidget(w); prev && prev != self) {
        Impl* pi = WndAccess::Of(prev);
        const bool del = pi->autoDelete;
        pi->Unbind();
        if (del) delete prev;
    }
    widget = w;
    ownsWidget = owns;
    // Any widget that is not a WndWidget counts as native. It gets its events through the bridge
    // filter, keeps its own processing of clicks and context menus, and never gets scroll bars of
    // ours.
    auto* own = dynamic_cast<WndWidget*>(w);
    native = own == nullptr;
    w->setProperty(kWndProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(self)));
    if (own)
        own->SetOwner(self);
    else
        w->installEventFilter(&bridge);
    const QVariant v = w->property(kIdProperty);
    // An id already stored on the widget is adopted; without one, the CWnd keeps its current id.
    if (v.isValid()) id = v.toUInt();
    // The connection is kept so Unbind can cut it. The lambda captures this Impl, so it must not
    // fire after the Impl is gone.
    destroyedConnection =
        QObject::connect(w, &QObject::destroyed, &bridge, [this] { OnWidgetDestroyed(); });
    // (-1, -1) matches no real size, so the next NotifyClientSize reports even when not forced.
    lastClientSize = QSize(-1, -1);
}

// Undoes Bind. Scroll bars are deleted here because they are children of the widget; a QPointer
// already cleared yields null, and deleting null does nothing.
void CWnd::Impl::Unbind() {
    QWidget* w = widget;
    QObject::disconnect(destroyedConnection);
    for (Bar& b : bars) {
        delete b.bar.data();
        b.visible = false;
    }
    if (w) {
        // The owner and the property are cleared only while they still name this CWnd, so a widget
        // already taken over by another object stays with it.
        if (auto* own = dynamic_cast<WndWidget*>(w); own && own->Owner() == self)
            own->SetOwner(nullptr);
        w->removeEventFilter(&bridge);
        if (CWnd::FromWidget(w) == self) w->setProperty(kWndProperty, QVariant());
    }
    widget = nullptr;
    ownsWidget = false;
}

// Runs when Qt destroys the widget. The pointer is cleared first, so OnDestroy already sees no
// window. An autoDelete object deletes itself last, destroying this Impl, so nothing may follow
// that line.
void CWnd::Impl::OnWidgetDestroyed() {
    widget = nullptr;
    ownsWidget = false;
    self->OnDestroy();
    if (autoDelete) delete self;
}

// ---- CWnd: creation and identity ------------------------------------------------------------

namespace {
// A change of the application's palette is the desktop's colour change: every window hears it.
class PaletteWatcher : public QObject {
public:
    // Forwards ApplicationPaletteChange to every live window, oldest first. The registry check
    // skips windows deleted by an earlier handler in the same pass. Returning false lets qApp
    // still process the event.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == qApp && e->type() == QEvent::ApplicationPaletteChange)
            for (CWnd* w : LiveWindows())
                if (Registry().count(w)) w->OnSysColorChange();
        return false;
    }
};

// Installs the watcher once per process. Until a QApplication exists qApp is null, so later
// constructions retry. Parenting to qApp deletes the watcher with the application.
void WatchPalette() {
    static PaletteWatcher* watcher = nullptr;
    if (watcher || !qApp) return;
    watcher = new PaletteWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}
}  // namespace

CWnd::CWnd() : impl_(std::make_unique<Impl>(this)) {
    WatchPalette();
    impl_->serial = g_nextSerial++;
    Registry()[this] = impl_->serial;
}

// Removed from the registry first, so FromWidget and IsLiveWindow stop finding this object while
// its widget is torn down. An owned widget is deleted only after Unbind, so its destroyed signal
// no longer reaches this object.
CWnd::~CWnd() {
    Registry().erase(this);
    for (auto& [id, q] : impl_->timers) impl_->bridge.killTimer(q);
    impl_->timers.clear();
    QWidget* w = impl_->widget;
    const bool owns = impl_->ownsWidget;
    impl_->Unbind();
    if (w && owns) delete w;
}

bool CWnd::Create(const std::string& text, const CRect& rect, CWnd* parent, UINT id) {
    // A CWnd that already has a window cannot be created again. The new WndWidget is always owned
    // and is deleted with this object.
    if (IsWindow()) return false;
    QWidget* pw = parent ? parent->Widget() : nullptr;
    auto* w = new WndWidget(pw);
    impl_->Bind(w, true);
    SetDlgCtrlID(id);
    w->setWindowTitle(QString::fromStdString(text));
    w->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    // OnCreate returning -1 vetoes creation: the window is destroyed again and Create reports
    // failure.
    if (OnCreate() == -1) {
        DestroyWindow();
        return false;
    }
    // A window without a parent is left hidden; a child is shown at once.
    if (pw) w->show();
    return true;
}

// Attach never takes ownership, so the widget outlives this object. An id of 0 keeps whatever id
// Bind read from the widget.
void CWnd::Attach(QWidget* widget, UINT id) {
    if (!widget) return;
    if (impl_->widget && impl_->widget != widget) Detach();
    impl_->Bind(widget, false);
    if (id) SetDlgCtrlID(id);
}

// The returned widget stays alive; once unbound, the destructor no longer deletes it.
QWidget* CWnd::Detach() {
    QWidget* w = impl_->widget;
    impl_->Unbind();
    return w;
}

// Attach replaces any CWnd already bound to the control. PreSubclassWindow then runs with the
// window attached.
bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    QWidget* w = parent ? FindChildById(parent->Widget(), id) : nullptr;
    if (!w) return false;
    Attach(w, id);
    PreSubclassWindow();
    return true;
}

// OnDestroy runs while the window is still bound. Unbind then cuts the destroyed connection, so
// OnWidgetDestroyed does not run a second time and an autoDelete object is not deleted by this
// call.
bool CWnd::DestroyWindow() {
    QWidget* w = impl_->widget;
    if (!w) return false;
    OnDestroy();
    impl_->Unbind();
    // While an event of this window is still being dispatched, the widget may be the receiver on
    // the stack, so it is hidden and deleted later by the event loop.
    if (impl_->dispatchDepth > 0) {
        w->hide();
        w->deleteLater();
    } else {
        delete w;
    }
    return true;
}

bool CWnd::IsWindow() const { return impl_->widget != nullptr; }
QWidget* CWnd::Widget() const { return impl_->widget; }

// The property holds a raw address. It is returned only while that address is registered, so a
// deleted object is never handed out.
CWnd* CWnd::FromWidget(QWidget* w) {
    if (!w) return nullptr;
    const QVariant v = w->property(kWndProperty);
    if (!v.isValid()) return nullptr;
    auto* wnd = reinterpret_cast<CWnd*>(v.value<quintptr>());
    return Registry().count(wnd) ? wnd : nullptr;
}

UINT CWnd::GetDlgCtrlID() const { return impl_->id; }

// The id is kept both in the Impl and on the widget, because FindChildById searches by the widget
// property.
void CWnd::SetDlgCtrlID(UINT id) {
    impl_->id = id;
    if (impl_->widget) impl_->widget->setProperty(kIdProperty, QVariant::fromValue<uint>(id));
}

// Intermediate widgets with no CWnd are skipped; the result is the nearest bound ancestor.
CWnd* CWnd::GetParent() const {
    return impl_->widget ? NearestWnd(impl_->widget->parentWidget()) : nullptr;
}

// Searches the whole subtree, not only direct children. An existing wrapper is reused, so repeated
// calls for the same control return the same object.
CWnd* CWnd::GetDlgItem(UINT id) const {
    QWidget* w = FindChildById(impl_->widget, id);
    if (!w) return nullptr;
    if (CWnd* wnd = FromWidget(w)) return wnd;
    // A control nobody wraps yet gets a stand-in that lives as long as the control.
    auto* standIn = new CWnd;
    // autoDelete lets the object die with the control's widget, or when another object binds to
    // the control.
    standIn->impl_->autoDelete = true;
    standIn->Attach(w, id);
    return standIn;
}

// Climbs GetParent until no bound ancestor remains; returns this when there is none.
CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (CWnd* p = w->GetParent()) w = p;
    return const_cast<CWnd*>(w);
}

void CWnd::SetOwner(CWnd* owner) { impl_->owner = owner; }
// With no owner set explicitly, the owner is the parent.
CWnd* CWnd::GetOwner() const { return impl_->owner ? impl_->owner : GetParent(); }

// ---- text, visibility, geometry --------------------------------------------------------------

void CWnd::SetWindowText(const std::string& text) {
    QWidget* w = impl_->widget;
    if (!w) return;
    const QString t = QString::fromStdString(text);
    // Widget kinds are tried in this order and the first match takes the text. A combo box that is
    // not editable falls through to the window title.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(t);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(t);
    else
        w->setWindowTitle(t);
}

std::string CWnd::GetWindowText() const {
    QWidget* w = impl_->widget;
    if (!w) return {};
    QString t;
    // Any combo box reports its current text here, editable or not.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        t = e->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        t = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        t = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        t = g->title();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        t = c->currentText();
    else
        t = w->windowTitle();
    return t.toStdString();
}

// Only SW_HIDE hides; every other command shows the widget.
void CWnd::ShowWindow(int cmdShow) {
    QWidget* w = impl_->widget;
    if (!w) return;
    if (cmdShow == SW_HIDE) {
        w->hide();
        return;
    }
    // SW_SHOWNA asks Qt to show the widget without activating it; the attribute stays set on the
    // widget.
    if (cmdShow == SW_SHOWNA) w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
}

bool CWnd::IsWindowVisible() const { return impl_->widget && impl_->widget->isVisible(); }
void CWnd::EnableWindow(bool enable) {
    if (impl_->widget) impl_->widget->setEnabled(enable);
}
bool CWnd::IsWindowEnabled() const { return impl_->widget && impl_->widget->isEnabled(); }

void CWnd::MoveWindow(const CRect& r, bool repaint) {
    if (!impl_->widget) return;
    // A negative width or height becomes 0.
    impl_->widget->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    if (repaint) impl_->widget->update();
}

void CWnd::GetClientRect(CRect* rect) const {
    if (!rect) return;
    QWidget* w = impl_->widget;
    if (!w) {
        rect->SetRectEmpty();
        return;
    }
    int cw = w->width(), ch = w->height();
    // For our own widgets, visible bars take their thickness off the client area. A 200×100 widget
    // with a 16-pixel vertical bar gives a client area of 184×100; a native widget reports its
    // full size.
    if (!impl_->native) {
        const auto& v = impl_->bars[SB_VERT];
        const auto& h = impl_->bars[SB_HORZ];
        if (v.visible && v.bar) cw -= v.bar->width();
        if (h.visible && h.bar) ch -= h.bar->height();
    }
    *rect = CRect(0, 0, std::max(0, cw), std::max(0, ch));
}

void CWnd::GetWindowRect(CRect* rect) const {
    if (!rect) return;
    QWidget* w = impl_->widget;
    if (!w) {
        rect->SetRectEmpty();
        return;
    }
    // Screen position of the widget's top-left corner plus its size; for a top-level window, the
    // frame is not included.
    const QPoint g = w->mapToGlobal(QPoint(0, 0));
    *rect = CRect(g.x(), g.y(), g.x() + w->width(), g.y() + w->height());
}

void CWnd::ScreenToClient(CPoint* p) const {
    if (!p || !impl_->widget) return;
    const QPoint q = impl_->widget->mapFromGlobal(QPoint(p->x, p->y));
    *p = ToPoint(q);
}
// mapFromGlobal(0, 0) is the negated screen origin. For a widget at (300, 200) the offset is
// (-300, -200), so a screen rectangle shifts into client coordinates.
void CWnd::ScreenToClient(CRect* r) const {
    if (!r || !impl_->widget) return;
    const QPoint o = impl_->widget->mapFromGlobal(QPoint(0, 0));
    r->OffsetRect(o.x(), o.y());
}
void CWnd::ClientToScreen(CPoint* p) const {
    if (!p || !impl_->widget) return;
    *p = ToPoint(impl_->widget->mapToGlobal(QPoint(p->x, p->y)));
}
void CWnd::ClientToScreen(CRect* r) const {
    if (!r || !impl_->widget) return;
    const QPoint o = impl_->widget->mapToGlobal(QPoint(0, 0));
    r->OffsetRect(o.x(), o.y());
}

// ---- painting -------------------------------------------------------------------------------

void CWnd::Invalidate(bool) {
    // The erase flag is ignored; Qt only schedules a repaint.
    if (impl_->widget) impl_->widget->update();
}

void CWnd::InvalidateRect(const CRect* r, bool) {
    if (!impl_->widget) return;
    // A null rectangle means the whole widget; an empty one schedules nothing.
    if (!r)
        impl_->widget->update();
    else if (!r->IsRectEmpty())
        impl_->widget->update(QRect(r->left, r->top, r->Width(), r->Height()));
}

void CWnd::ScrollWindow(int dx, int dy, const CRect* rect) {
    QWidget* w = impl_->widget;
    if (!w) return;
    // Without a rectangle, the client area is used, so scroll bars at the edges are not shifted
    // with the content. An empty area scrolls nothing.
    CRect area;
    if (rect)
        area = *rect;
    else
        GetClientRect(&area);
    if (area.IsRectEmpty()) return;
    w->scroll(dx, dy, QRect(area.left, area.top, area.Width(), area.Height()));
}

void CWnd::UpdateWindow() {
    if (QWidget* w = impl_->widget) {
        // Flushes the top-level window's pending update requests, so scheduled paints happen now.
        // RedrawWindow instead repaints this widget immediately.
        if (QWidget* top = w->window()) QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    }
}

void CWnd::RedrawWindow() {
    if (impl_->widget) impl_->widget->repaint();
}

CRect CWnd::GetPaintRect() const {
    // During OnPaint this is the area of the current paint event. QRect's right edge is inclusive,
    // so width is added to get an exclusive right, e.g. left 10, width 5 gives right 15.
    if (impl_->paintEvent) {
        const QRect r = impl_->paintEvent->rect();
        return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    CRect c;
    GetClientRect(&c);
    return c;
}

// ---- focus, capture, timers -----------------------------------------------------------------

CWnd* CWnd::SetFocus() {
    // The previous focus is read before focus moves; Qt may apply the new focus later if the
    // window is not active.
    CWnd* prev = GetFocus();
    if (impl_->widget) impl_->widget->setFocus(Qt::OtherFocusReason);
    return prev;
}

CWnd* CWnd::GetFocus() { return NearestWnd(QApplication::focusWidget()); }

CWnd* CWnd::SetCapture() {
    CWnd* prev = GetCapture();
    if (impl_->widget) impl_->widget->grabMouse();
    return prev;
}

void CWnd::ReleaseCapture() {
    // Releases whichever widget holds the grab, not only this one, and then tells that widget's
    // CWnd, if it has one, that capture ended.
    QWidget* g = QWidget::mouseGrabber();
    if (!g) return;
    g->releaseMouse();
    if (CWnd* wnd = FromWidget(g)) wnd->OnCaptureChanged(nullptr);
}

CWnd* CWnd::GetCapture() { return FromWidget(QWidget::mouseGrabber()); }

// Setting an id that is already running restarts it. An elapse of 0 becomes 1 ms. Qt returns 0
// when it cannot start a timer, and that failure is passed on as 0.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse) {
    KillTimer(id);
    const int q = impl_->bridge.startTimer(int(std::max<UINT>(elapse, 1)));
    if (q == 0) return 0;
    impl_->timers[id] = q;
    return id;
}

bool CWnd::KillTimer(UINT_PTR id) {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return false;
    impl_->bridge.killTimer(it->second);
    impl_->timers.erase(it);
    return true;
}

void WndBridge::timerEvent(QTimerEvent* event) {
    auto* impl = WndAccess::Of(wnd_);
    // Qt timer ids are mapped back to the window's own ids by a linear search; an unknown id is
    // ignored.
    for (auto& [id, q] : impl->timers) {
        if (q == event->timerId()) {
            wnd_->OnTimer(id);
            return;
        }
    }
}

bool WndBridge::eventFilter(QObject* watched, QEvent* event) {
    auto* impl = WndAccess::Of(wnd_);
    // Events for other objects pass untouched. Dispatch returning true stops Qt's processing of
    // the event.
    if (watched != impl->widget) return false;
    return impl->Dispatch(impl->widget, event);
}

// ---- messages -------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_NOTIFY and WM_SETFONT are handled here; WindowProc sends those two back to this
    // function and passes everything else to handlers, so the routing cannot loop.
    switch (message) {
        case WM_NOTIFY: {
            LRESULT result = 0;
            OnNotify(wParam, lParam, &result);
            return result;
        }
        case WM_SETFONT: {
            // wParam carries the CFont address. A nonzero lParam is passed on as the redraw flag.
            auto* font = reinterpret_cast<CFont*>(wParam);
            impl_->font = font;
            ApplyFontToWidget(impl_->widget, font);
            OnSetFont(font, lParam != 0);
            return 0;
        }
        default: return WindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam packs a client point: x in the low word and y in the high word, each sign-extended
    // through short. A low word of 0xFFFF gives x = -1.
    const CPoint pt{short(LOWORD(std::uintptr_t(lParam))), short(HIWORD(std::uintptr_t(lParam)))};
    switch (message) {
        case WM_COMMAND: return OnCommand(wParam, lParam) ? 1 : 0;
        case WM_NOTIFY:
        case WM_SETFONT: return SendMessage(message, wParam, lParam);
        case WM_GETFONT: return reinterpret_cast<LRESULT>(impl_->font);
        // The repeat count is always 1; the key flags come from lParam's high word.
        case WM_KEYDOWN: OnKeyDown(UINT(wParam), 1, HIWORD(std::uintptr_t(lParam))); return 0;
        case WM_KEYUP: OnKeyUp(UINT(wParam), 1, HIWORD(std::uintptr_t(lParam))); return 0;
        case WM_CHAR: OnChar(UINT(wParam), 1, HIWORD(std::uintptr_t(lParam))); return 0;
        case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), pt); return 0;
        case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), pt); return 0;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), pt); return 0;
        case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), pt); return 0;
        case WM_RBUTTONUP: OnRButtonUp(UINT(wParam), pt); return 0;
        case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), pt); return 0;
        case WM_MOUSEWHEEL:
            return OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), pt) ? 1 : 0;
        case WM_VSCROLL: OnVScroll(LOWORD(wParam), short(HIWORD(wParam)), nullptr); return 0;
        case WM_HSCROLL: OnHScroll(LOWORD(wParam), short(HIWORD(wParam)), nullptr); return 0;
        case WM_SETCURSOR:
            return OnSetCursor(reinterpret_cast<CWnd*>(wParam), LOWORD(std::uintptr_t(lParam)),
                               HIWORD(std::uintptr_t(lParam)))
                       ? 1
                       : 0;
        case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
        case WM_SETTINGCHANGE: OnSettingChange(); return 0;
        // Any message not listed returns 0 without reaching a handler.
        default: return 0;
    }
}

void CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The serial is captured with the pointer. If the window is deleted before the event loop runs
    // the call, or another window takes its address, the message is dropped.
    const quint64 serial = impl_->serial;
    CWnd* self = this;
    QMetaObject::invokeMethod(
        qApp,
        [self, serial, message, wParam, lParam] {
            if (IsLiveWindow(self, serial)) self->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

// The command id is the low word of wParam.
bool CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam)); }

// Offers msg to from and then to each bound ancestor; the first one that returns true ends the
// walk.
bool CWnd::WalkPreTranslateTree(CWnd* from, MSG* msg) {
    for (CWnd* w = from; w; w = w->GetParent())
        if (w->PreTranslateMessage(msg)) return true;
    return false;
}

// ---- default handlers -----------------------------------------------------------------------
// Each asks for the widget's own processing; an override that does not call it consumes the
// event. OnPaint and OnEraseBkgnd live with the device contexts.

void CWnd::OnLButtonDown(UINT, CPoint) { impl_->wantDefault = true; }
void CWnd::OnLButtonUp(UINT, CPoint) { impl_->wantDefault = true; }
void CWnd::OnLButtonDblClk(UINT, CPoint) { impl_->wantDefault = true; }
void CWnd::OnRButtonDown(UINT, CPoint) { impl_->wantDefault = true; }
void CWnd::OnRButtonUp(UINT, CPoint) { impl_->wantDefault = true; }
void CWnd::OnMouseMove(UINT, CPoint) { impl_->wantDefault = true; }
// Besides asking for default processing, the default wheel handler reports the wheel as not
// handled.
bool CWnd::OnMouseWheel(UINT, short, CPoint) {
    impl_->wantDefault = true;
    return false;
}
void CWnd::OnKeyDown(UINT, UINT, UINT) { impl_->wantDefault = true; }
void CWnd::OnKeyUp(UINT, UINT, UINT) { impl_->wantDefault = true; }
void CWnd::OnChar(UINT, UINT, UINT) { impl_->wantDefault = true; }

// ---- event dispatch -------------------------------------------------------------------------

bool CWnd::Impl::Dispatch(QWidget* w, QEvent* e) {
    // The depth counts nested dispatches, so DestroyWindow knows to defer deleting a widget whose
    // event is still being handled.
    struct Depth {
        int& d;
        explicit Depth(int& d_) : d(d_) { ++d; }
        ~Depth() { --d; }
    };
    const bool savedDefault = wantDefault;
    wantDefault = false;
    // Restores the outer flag on every return path.
    struct Restore {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    };
    // Keep the flag of an outer dispatch intact when a handler causes a nested one.
    auto run = [&](auto&& handler) {
        // Each handler starts with the flag cleared. Only a default handler, or an override that
        // calls one, sets it, so the result tells whether Qt should process the event too.
        wantDefault = false;
        handler();
        return wantDefault;
    };

    Depth depth(dispatchDepth);
    Restore restore{wantDefault, savedDefault};
    CWnd* wnd = self;

    switch (e->type()) {
        // The paint event is exposed only while OnPaint runs, for GetPaintRect. The event is
        // consumed unless OnPaint asked for default painting.
        case QEvent::Paint: {
            paintEvent = static_cast<QPaintEvent*>(e);
            const bool def = run([&] { wnd->OnPaint(); });
            paintEvent = nullptr;
            return !def;
        }
        // Bars are laid out first, so OnSize gets the client size without them. Forcing the report
        // means every resize reaches OnSize. The resize itself is never consumed.
        case QEvent::Resize:
            LayoutBars();
            NotifyClientSize(true);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // The widget under the latest mouse event is kept in the shared pointer state.
            Pointer().mouseWidget = w;
            const CPoint p = ToPoint(ConfinedLocal(w, me->position().toPoint()));
            const UINT flags = MouseFlags(me->buttons(), me->modifiers());
            const Qt::MouseButton b = me->button();
            // Stays true for the middle and other buttons, so for a native widget those reach Qt's
            // own processing.
            bool def = true;
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                    if (b == Qt::LeftButton) def = run([&] { wnd->OnLButtonDown(flags, p); });
                    if (b == Qt::RightButton) def = run([&] { wnd->OnRButtonDown(flags, p); });
                    break;
                case QEvent::MouseButtonRelease:
                    if (b == Qt::LeftButton) def = run([&] { wnd->OnLButtonUp(flags, p); });
                    if (b == Qt::RightButton) def = run([&] { wnd->OnRButtonUp(flags, p); });
                    break;
                case QEvent::MouseButtonDblClick:
                    if (b == Qt::LeftButton) def = run([&] { wnd->OnLButtonDblClk(flags, p); });
                    // A right double click is reported as another right button down.
                    if (b == Qt::RightButton) def = run([&] { wnd->OnRButtonDown(flags, p); });
                    break;
                default:
                    // The cursor is asked for only while no widget grabs the mouse, and
                    // OnSetCursor's return value is not used.
                    if (!QWidget::mouseGrabber())
                        wnd->OnSetCursor(wnd, HTCLIENT, WM_MOUSEMOVE);
                    def = run([&] { wnd->OnMouseMove(flags, p); });
                    break;
            }
            // A window of our own never hands its clicks to its parent.
            return native ? !def : true;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            const UINT flags = MouseFlags(we->buttons(), we->modifiers());
            // The vertical delta is preferred; a purely horizontal wheel uses the horizontal one.
            // One notch of a standard wheel is 120.
            int delta = we->angleDelta().y();
            if (delta == 0) delta = we->angleDelta().x();
            // Unlike clicks, the wheel point is in screen coordinates and is not confined.
            const CPoint p = ToPoint(we->globalPosition().toPoint());
            const bool def = run([&] { wnd->OnMouseWheel(flags, short(delta), p); });
            return !def;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const UINT vk = VirtualKeyOf(ke);
            // KF_REPEAT marks auto-repeat and ends up in lParam's high word through the shift by
            // 16.
            const UINT flags = ke->isAutoRepeat() ? UINT(KF_REPEAT) : 0u;
            const bool press = e->type() == QEvent::KeyPress;
            // A key event propagating to parent widgets is the same QEvent object, so only the
            // first widget to see it treats it as first. Type, key and time stamp keep a new event
            // at a reused address from passing as the old one.
            const bool first = !(g_offered.event == e && g_offered.type == int(e->type()) &&
                                 g_offered.key == ke->key() &&
                                 g_offered.timestamp == ke->timestamp());
            if (first) {
                g_offered = {e, int(e->type()), ke->key(), ke->timestamp(), false};
                MSG msg{wnd, UINT(press ? WM_KEYDOWN : WM_KEYUP), vk, LPARAM(flags) << 16};
                // If any window in the chain takes the message, the event is consumed here and
                // again at every parent it propagates to.
                if (CWnd::WalkPreTranslateTree(wnd, &msg)) {
                    g_offered.swallowed = true;
                    return true;
                }
            } else if (g_offered.swallowed) {
                return true;
            }
            // Unless OnGetDlgCode asks for tabs or all keys, Tab goes to Qt's focus chain, and
            // OnKeyDown never sees it.
            if (vk == VK_TAB && !(wnd->OnGetDlgCode() & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
                return false;  // the dialog's focus chain moves on
            // Releases reach only OnKeyUp and produce no characters.
            if (!press) return !run([&] { wnd->OnKeyUp(vk, 1, flags); });
            bool def = run([&] { wnd->OnKeyDown(vk, 1, flags); });
            // One key may carry several code points, and each becomes one OnChar. Non-character
            // keys produce none.
            const QString text = IsCharacterKey(vk) ? ke->text() : QString();
            for (const uint cp : text.toUcs4()) {
                // Characters are offered to PreTranslateMessage only on the event's first sight. A
                // character taken there counts as consumed and skips OnChar.
                if (first) {
                    MSG msg{wnd, WM_CHAR, cp, LPARAM(flags) << 16};
                    if (CWnd::WalkPreTranslateTree(wnd, &msg)) {
                        def = false;
                        continue;
                    }
                }
                // Qt processes the key only if OnKeyDown and every OnChar all asked for default
                // processing.
                def = run([&] { wnd->OnChar(cp, 1, flags); }) && def;
            }
            return !def;
        }
        case QEvent::FocusIn: {
            // The previous focus is the widget recorded by the latest FocusOut. Focus events are
            // never consumed.
            CWnd* prev = NearestWnd(g_lastFocusOut);
            wnd->OnSetFocus(prev);
            return false;
        }
        case QEvent::FocusOut: {
            g_lastFocusOut = w;
            wnd->OnKillFocus(NearestWnd(QApplication::focusWidget()));
            return false;
        }
        case QEvent::ContextMenu: {
            // The point is in screen coordinates. For our own widgets the event is consumed; a
            // native widget still shows its own menu.
            auto* ce = static_cast<QContextMenuEvent*>(e);
            wnd->OnContextMenu(wnd, ToPoint(ce->globalPos()));
            return !native;
        }
        default: return false;
    }
}

void CWnd::Impl::PaintOverlays(QWidget* w) {
    const Bar& v = bars[SB_VERT];
    const Bar& h = bars[SB_HORZ];
    const bool corner = v.visible && h.visible && v.bar && h.bar;
    // Returns before opening a painter when there is nothing to draw. Recorded pictures are drawn
    // once and then dropped. Inversion uses a NOT-destination raster operation, so inverting the
    // same region twice restores it.
    if (clientPictures.empty() && invertRegion.isEmpty() && !corner) return;
    QPainter p(w);
    // The square where the two bars meet belongs to neither bar nor to the client area.
    if (corner)
        p.fillRect(QRect(v.bar->x(), h.bar->y(), v.bar->width(), h.bar->height()),
                   w->palette().color(QPalette::Window));
    for (const QPicture& pic : clientPictures) p.drawPicture(0, 0, pic);
    clientPictures.clear();
    if (!invertRegion.isEmpty()) {
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QRect& r : invertRegion) p.fillRect(r, Qt::black);
    }
}

// ---- scroll bars ----------------------------------------------------------------------------

QScrollBar* CWnd::Impl::EnsureBar(int which) {
    Bar& b = bars[which];
    // Bars are created lazily, once, and only for our own bound widgets; otherwise the current
    // pointer, possibly null, is returned. A new bar starts hidden and cannot take focus.
    if (b.bar || !widget || native) return b.bar;
    auto* bar = new QScrollBar(which == SB_VERT ? Qt::Vertical : Qt::Horizontal, widget);
    bar->hide();
    bar->setFocusPolicy(Qt::NoFocus);
    b.bar = bar;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, &bridge,
                     [this, which](int action) { OnBarAction(which, action); });
    // On thumb release, the last tracked position is reported as SB_THUMBPOSITION, then
    // SB_ENDSCROLL follows, in that order.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, &bridge, [this, which] {
        const int track = bars[which].info.nTrackPos;
        auto send = [&](UINT code, int pos) {
            if (which == SB_VERT)
                self->OnVScroll(code, UINT(pos), nullptr);
            else
                self->OnHScroll(code, UINT(pos), nullptr);
        };
        send(SB_THUMBPOSITION, track);
        send(SB_ENDSCROLL, 0);
    });
    SyncBar(which);
    return bar;
}

int CWnd::Impl::ClampPos(int which, int pos) const {
    const SCROLLINFO& i = bars[which].info;
    const int page = int(i.nPage);
    // The highest position leaves one full page in view. Range 0..99 with page 10 allows positions
    // 0..90; the result never falls below nMin.
    const int top = std::max(i.nMin, i.nMax - (page > 0 ? page - 1 : 0));
    return std::clamp(pos, i.nMin, top);
}

void CWnd::Impl::SyncBar(int which) {
    QScrollBar* bar = bars[which].bar;
    if (!bar) return;
    const SCROLLINFO& i = bars[which].info;
    QSignalBlocker block(bar);
    const int page = int(i.nPage);
    // Signals are blocked, so these programmatic changes do not come back as actions. Qt's range
    // excludes the page: range 0..99 with page 10 becomes Qt range 0..90 with page step 10.
    bar->setRange(i.nMin, std::max(i.nMin, page > 0 ? i.nMax - page + 1 : i.nMax));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(1);
    bar->setValue(i.nPos);
    bar->setEnabled(bars[which].enabled);
}

void CWnd::Impl::UpdateBarVisibility(int which) {
    const SCROLLINFO& i = bars[which].info;
    // A bar is wanted when the range spans more than one page. Range 0..99 has 100 units: a page
    // of 100 hides the bar and a page of 99 shows it. With no page set, any range wider than one
    // point shows it.
    const bool want = i.nPage > 0 ? (i.nMax - i.nMin + 1 > int(i.nPage)) : (i.nMax > i.nMin);
    if (want == bars[which].visible) return;
    bars[which].visible = want;
    LayoutBars();
    NotifyClientSize(false);
}

void CWnd::Impl::LayoutBars() {
    if (!widget || native) return;
    // A bar that should be visible is created if needed; a hidden one is only repositioned, never
    // created.
    QScrollBar* v = bars[SB_VERT].visible ? EnsureBar(SB_VERT) : bars[SB_VERT].bar.data();
    QScrollBar* h = bars[SB_HORZ].visible ? EnsureBar(SB_HORZ) : bars[SB_HORZ].bar.data();
    const bool vs = bars[SB_VERT].visible, hs = bars[SB_HORZ].visible;
    const int vw = vs && v ? v->sizeHint().width() : 0;
    const int hh = hs && h ? h->sizeHint().height() : 0;
    const int W = widget->width(), H = widget->height();
    if (v) {
        // The vertical bar runs down the right edge and stops above the horizontal bar, which runs
        // along the bottom and stops short of the vertical bar. PaintOverlays fills the corner
        // square between them.
        v->setGeometry(W - vw, 0, vw, std::max(0, H - hh));
        v->setVisible(vs);
    }
    if (h) {
        h->setGeometry(0, H - hh, std::max(0, W - vw), hh);
        h->setVisible(hs);
    }
}

void CWnd::Impl::NotifyClientSize(bool force) {
    if (!widget) return;
    CRect c;
    self->GetClientRect(&c);
    const QSize size(c.Width(), c.Height());
    // Without force, OnSize is called only when the client size changed.
    if (!force && size == lastClientSize) return;
    lastClientSize = size;
    // Showing or hiding a bar while answering a size change can swing back and forth once;
    // more than that would be a loop.
    if (barReentry > 2) return;
    // lastClientSize is already updated when the reentry guard refuses, so a skipped report for
    // that size is not retried.
    ++barReentry;
    self->OnSize(0, size.width(), size.height());
    --barReentry;
}

void CWnd::Impl::OnBarAction(int which, int action) {
    QScrollBar* bar = bars[which].bar;
    if (!bar) return;
    // Qt has already moved the slider by the time the action fires; the requested position is read
    // before it is undone. For a drag, that position is stored as nTrackPos and sent, while other
    // codes send the unchanged nPos.
    const int requested = bar->sliderPosition();
    // The window decides where its bar goes; the bar itself does not move.
    bar->setSliderPosition(bars[which].info.nPos);
    UINT code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            bars[which].info.nTrackPos = requested;
            break;
        default: return;
    }
    const int pos = code == SB_THUMBTRACK ? requested : bars[which].info.nPos;
    if (which == SB_VERT)
        self->OnVScroll(code, UINT(pos), nullptr);
    else
        self->OnHScroll(code, UINT(pos), nullptr);
}

bool CWnd::SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) {
    // SB_BOTH applies the info to both bars and returns the vertical bar's result.
    if (bar == SB_BOTH) {
        SetScrollInfo(SB_HORZ, info, redraw);
        return SetScrollInfo(SB_VERT, info, redraw);
    }
    if (bar != SB_HORZ && bar != SB_VERT) return false;
    SCROLLINFO& i = impl_->bars[bar].info;
    if (info.fMask & SIF_RANGE) {
        i.nMin = info.nMin;
        // A maximum below the minimum is raised to the minimum.
        i.nMax = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE) i.nPage = info.nPage;
    if (info.fMask & SIF_POS) i.nPos = info.nPos;
    // The position is re-clamped even when only the range or page changed.
    i.nPos = impl_->ClampPos(bar, i.nPos);
    // The bar is ensured before syncing, so a newly made bar gets the values; for a native widget
    // only the numbers are stored.
    impl_->EnsureBar(bar);
    impl_->SyncBar(bar);
    impl_->UpdateBarVisibility(bar);
    return true;
}

bool CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
    if (!info || (bar != SB_HORZ && bar != SB_VERT)) return false;
    const SCROLLINFO& i = impl_->bars[bar].info;
    // Only the fields chosen by mask are written; the caller's other fields are left as they were.
    info->fMask = mask;
    if (mask & SIF_RANGE) info->nMin = i.nMin, info->nMax = i.nMax;
    if (mask & SIF_PAGE) info->nPage = i.nPage;
    if (mask & SIF_POS) info->nPos = i.nPos;
    if (mask & SIF_TRACKPOS) info->nTrackPos = i.nTrackPos;
    return true;
}

int CWnd::GetScrollPos(int bar) const {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    return impl_->bars[bar].info.nPos;
}

int CWnd::SetScrollPos(int bar, int pos, bool) {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    SCROLLINFO& i = impl_->bars[bar].info;
    const int old = i.nPos;
    // Returns the old position. The bar's visibility and range stay unchanged, and the redraw flag
    // is ignored.
    i.nPos = impl_->ClampPos(bar, pos);
    impl_->SyncBar(bar);
    return old;
}

// Goes through SetScrollInfo, so the position is re-clamped and visibility recomputed.
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, bool redraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(bar, info, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    if (bar != SB_HORZ && bar != SB_VERT) return;
    if (minPos) *minPos = impl_->bars[bar].info.nMin;
    if (maxPos) *maxPos = impl_->bars[bar].info.nMax;
}

int CWnd::GetScrollLimit(int bar) const {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    const SCROLLINFO& i = impl_->bars[bar].info;
    // Same upper bound as ClampPos: range 0..99 with page 10 gives 90.
    return std::max(i.nMin, i.nMax - std::max(int(i.nPage) - 1, 0));
}

void CWnd::ShowScrollBar(int bar, bool show) {
    if (bar == SB_BOTH) {
        ShowScrollBar(SB_HORZ, show);
        ShowScrollBar(SB_VERT, show);
        return;
    }
    if (bar != SB_HORZ && bar != SB_VERT) return;
    // Showing or hiding here ignores range and page. The next SetScrollInfo recomputes visibility
    // from them and may undo it.
    if (impl_->bars[bar].visible == show) return;
    impl_->bars[bar].visible = show;
    impl_->LayoutBars();
    impl_->NotifyClientSize(false);
}

// Enabling shows the bar and disabling hides it; the bar's enabled state is not changed.
void CWnd::EnableScrollBarCtrl(int bar, bool enable) { ShowScrollBar(bar, enable); }

/*
 * Answers the desktop queries of the Windows-style API from Qt: system colours from the
 * application palette, pointer shapes set on the widget under the pointer, pointer confinement
 * kept in the shared PointerState, and the wheel scroll setting. Setting the wheel lines delivers
 * OnSettingChange to the live windows.
 */
#include "platform/gui/SysInfo.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QWidget>

#include "platform/gui/Wnd.h"
#include "platform/gui/WndImpl.h"

namespace {

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Ids without a matching Qt shape, IDC_ARROW among them, give the arrow.
Qt::CursorShape ShapeOf(HCURSOR id) {
    switch (id) {
        case IDC_IBEAM: return Qt::IBeamCursor;
        case IDC_WAIT: return Qt::WaitCursor;
        case IDC_CROSS: return Qt::CrossCursor;
        case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
        case IDC_SIZENESW: return Qt::SizeBDiagCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

COLORREF GetSysColor(int index) {
    const QPalette pal = QApplication::palette();
    switch (index) {
        case COLOR_SCROLLBAR: return FromQColor(pal.color(QPalette::Button));
        case COLOR_BACKGROUND: return FromQColor(pal.color(QPalette::Window));
        case COLOR_WINDOW: return FromQColor(pal.color(QPalette::Base));
        case COLOR_WINDOWFRAME: return FromQColor(pal.color(QPalette::Shadow));
        case COLOR_WINDOWTEXT: return FromQColor(pal.color(QPalette::Text));
        case COLOR_HIGHLIGHT: return FromQColor(pal.color(QPalette::Highlight));
        case COLOR_HIGHLIGHTTEXT: return FromQColor(pal.color(QPalette::HighlightedText));
        case COLOR_BTNFACE: return FromQColor(pal.color(QPalette::Button));
        case COLOR_BTNSHADOW: return FromQColor(pal.color(QPalette::Dark));
        case COLOR_GRAYTEXT: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
        case COLOR_BTNTEXT: return FromQColor(pal.color(QPalette::ButtonText));
        case COLOR_BTNHIGHLIGHT: return FromQColor(pal.color(QPalette::Light));
        case COLOR_3DDKSHADOW: return FromQColor(pal.color(QPalette::Shadow));
        case COLOR_3DLIGHT: return FromQColor(pal.color(QPalette::Midlight));
        case COLOR_INFOTEXT: return FromQColor(pal.color(QPalette::ToolTipText));
        case COLOR_INFOBK: return FromQColor(pal.color(QPalette::ToolTipBase));
        default: return RGB(0, 0, 0);
    }
}

// A cursor handle is the shape id itself, so loading needs no lookup.
HCURSOR LoadCursor(UINT idc) { return idc; }

HCURSOR SetCursor(HCURSOR cursor) {
    PointerState& ps = Pointer();
    const HCURSOR old = ps.cursor;
    // The shape goes to the widget grabbing the mouse, else to the one recorded as under the
    // mouse, else to the widget at the pointer position; with none found only the recorded shape
    // changes.
    QWidget* target = QWidget::mouseGrabber();
    if (!target) target = ps.mouseWidget;
    if (!target) target = QApplication::widgetAt(QCursor::pos());
    // 0 removes the widget's override and records the arrow as current.
    if (cursor == 0) {
        if (target) target->unsetCursor();
        ps.cursor = IDC_ARROW;
        return old;
    }
    ps.cursor = cursor;
    if (target) target->setCursor(ShapeOf(cursor));
    return old;
}

HCURSOR GetCursor() { return Pointer().cursor; }

bool ClipCursor(const CRect* rect) {
    PointerState& ps = Pointer();
    if (!rect) {
        ps.clipped = false;
        return true;
    }
    ps.clipped = true;
    // CRect's right and bottom are exclusive while QRect's are inclusive, hence the -1: the rect
    // (10, 20, 110, 70) becomes the QRect from (10, 20) to (109, 69).
    ps.clip = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    const QPoint pos = QCursor::pos();
    // The max keeps each upper bound at least the lower one for an empty rectangle, as std::clamp
    // requires; with the clip above, a pointer at (200, 30) moves to (109, 30).
    const QPoint clamped(std::clamp(pos.x(), ps.clip.left(), std::max(ps.clip.left(), ps.clip.right())),
                         std::clamp(pos.y(), ps.clip.top(), std::max(ps.clip.top(), ps.clip.bottom())));
    if (clamped != pos) QCursor::setPos(clamped);
    return true;
}

bool GetClipCursor(CRect* rect) {
    const PointerState& ps = Pointer();
    if (!ps.clipped) return false;
    // Adds the 1 back so the caller gets the rectangle in the form it passed to ClipCursor.
    if (rect) *rect = CRect(ps.clip.left(), ps.clip.top(), ps.clip.right() + 1, ps.clip.bottom() + 1);
    return true;
}

namespace platform {

namespace {
// The toolkit's setting has no "one page per notch"; that choice is kept here.
bool g_pagePerNotch = false;
}  // namespace

int GetWheelScrollLines() {
    if (g_pagePerNotch) return WHEEL_PAGESCROLL;
    return QApplication::wheelScrollLines();
}

void SetWheelScrollLines(int lines) {
    // WHEEL_PAGESCROLL only sets the flag and leaves Qt's line count as it was, and so does 0.
    g_pagePerNotch = lines == WHEEL_PAGESCROLL;
    if (lines > 0) QApplication::setWheelScrollLines(lines);
    BroadcastSettingChange();
}

void BroadcastSettingChange() {
    for (CWnd* w : LiveWindows())
        if (IsLiveWindow(w, WndAccess::Of(w)->serial)) w->OnSettingChange();
}

void BroadcastSysColorChange() {
    for (CWnd* w : LiveWindows()) w->OnSysColorChange();
}

}  // namespace platform

/*
 * Builds the painted widget behind a window and passes each of its events to the owning window's
 * dispatch before Qt's own handling.
 */
#include "platform/gui/WndWidget.h"

#include <QEvent>

#include "platform/gui/WndImpl.h"

WndWidget::WndWidget(QWidget* parent) : QWidget(parent) {
    // The window paints all of its area itself (the background in OnEraseBkgnd).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
}

bool WndWidget::event(QEvent* e) {
    auto* impl = WndAccess::Of(owner_);
    if (!impl) return QWidget::event(e);
    // A handler may destroy this widget during dispatch; the guard stops any later use of it.
    QPointer<WndWidget> alive(this);
    const bool consumed = impl->Dispatch(this, e);
    if (!alive) return true;
    // Default painting runs only when no handler consumed the paint, and the overlays are drawn
    // last either way.
    if (e->type() == QEvent::Paint) {
        if (!consumed) QWidget::event(e);
        if (owner_) WndAccess::Of(owner_)->PaintOverlays(this);
        return true;
    }
    if (consumed) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

#include "platform/gui/FormFit.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/gui/DialogBuilder.h"
#include "platform/gui/FormView.h"
#include "platform/gui/FrameWnd.h"
#include "res/ResourceData.h"

void ShrinkParentToForm(CFormView& view) {
    CFrameWnd* frame = view.GetParentFrame();
    QWidget* form = view.Widget();
    QWidget* window = frame ? frame->Widget() : nullptr;
    if (!form || !window) return;
    QScrollArea* area = nullptr;
    for (QWidget* w = form->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    if (!area) return view.ResizeParentToFit(true);
    if (window->layout()) window->layout()->activate();

    // The form's template size, or more where a control has grown (FitFormToControls).
    const QSize min = form->minimumSize();
    const CSize need(std::max<int>(view.GetFormSize().cx, min.width()),
                     std::max<int>(view.GetFormSize().cy, min.height()));
    // A form that grew makes the frame as much larger first, as far as the screen allows, so
    // that it shows as much of the form as it would of the template's.
    const QSize grown(need.cx - view.GetFormSize().cx, need.cy - view.GetFormSize().cy);
    if (grown.width() > 0 || grown.height() > 0) {
        QSize size = window->size() + grown;
        if (const QScreen* screen = window->screen()) {
            const QSize decoration = window->frameGeometry().size() - window->size();
            size = size.boundedTo(screen->availableGeometry().size() - decoration);
        }
        window->resize(size.expandedTo(window->size()));
        if (window->layout()) window->layout()->activate();
    }
    const QSize room = area->size();
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    // A dimension that does not fit keeps its scroll bar, which the other dimension must hold.
    const bool vertical = room.height() < need.cy;
    const bool horizontal = room.width() < need.cx;
    const int width = std::min(room.width(), need.cx + (vertical ? bar : 0));
    const int height = std::min(room.height(), need.cy + (horizontal ? bar : 0));
    window->resize(window->size() + QSize(width - room.width(), height - room.height()));
    if (window->layout()) window->layout()->activate();
    // The frame was centred at its first size; a larger one is centred again, so that it does
    // not reach past the screen's edge.
    if (grown.width() > 0 || grown.height() > 0) frame->CenterWindow();
}

void FitFormToControls(CFormView& view) {
    QWidget* form = view.Widget();
    const DialogTemplate* t = FindDialogTemplate(view.GetTemplateId());
    if (!form || !t) return;
    // The template's margins right of and below its visible controls.
    int right = 0, bottom = 0;
    for (const DialogItemTemplate& item : t->items) {
        if (!(item.style & WS_VISIBLE)) continue;
        const CRect r = dlgbuild::ToPixels(item.x, item.y, item.cx, item.cy);
        right = std::max<int>(right, r.right);
        bottom = std::max<int>(bottom, r.bottom);
    }
    const CSize size = view.GetFormSize();
    const int marginX = std::max<int>(0, size.cx - right);
    const int marginY = std::max<int>(0, size.cy - bottom);
    int needX = size.cx, needY = size.cy;
    for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden()) continue;
        needX = std::max(needX, child->geometry().right() + 1 + marginX);
        needY = std::max(needY, child->geometry().bottom() + 1 + marginY);
    }
    form->setMinimumSize(needX, needY);
}

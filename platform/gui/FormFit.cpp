#include "platform/gui/FormFit.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/gui/FormView.h"
#include "platform/gui/FrameWnd.h"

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

    const CSize need = view.GetFormSize();
    const QSize room = area->size();
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    // A dimension that does not fit keeps its scroll bar, which the other dimension must hold.
    const bool vertical = room.height() < need.cy;
    const bool horizontal = room.width() < need.cx;
    const int width = std::min(room.width(), need.cx + (vertical ? bar : 0));
    const int height = std::min(room.height(), need.cy + (horizontal ? bar : 0));
    window->resize(window->size() + QSize(width - room.width(), height - room.height()));
    if (window->layout()) window->layout()->activate();
}

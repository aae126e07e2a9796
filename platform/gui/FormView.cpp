#include "platform/gui/FormView.h"

#include <QMainWindow>
#include <QScrollArea>

#include "platform/gui/DialogBuilder.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/SysInfo.h"
#include "platform/gui/WndImpl.h"
#include "res/ResourceData.h"

CFormView::CFormView(UINT templateId) : m_templateId(templateId) {}

bool CFormView::CreateView(CFrameWnd* frame, CDocument* document, UINT id) {
    auto* window = frame ? qobject_cast<QMainWindow*>(frame->Widget()) : nullptr;
    const DialogTemplate* t = FindDialogTemplate(m_templateId);
    if (!window || !t) return false;
    // The form scrolls inside the frame when the frame is smaller than the form.
    auto* area = new QScrollArea(window);
    area->setObjectName("formScroller");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setBackgroundRole(QPalette::Window);
    // A press on the form's background, or on a window of it that leaves the focus alone (the
    // grid below its last row), must not take the focus from the control that has it: the
    // area's own focus on click would end an open in-place edit.
    area->setFocusPolicy(Qt::NoFocus);
    window->setCentralWidget(area);
    if (!Create("", CRect(), frame, id)) return false;
    // A form has the dialog background, not the white of a document window.
    WndAccess::Of(this)->backgroundSysColor = COLOR_3DFACE;
    QWidget* form = Widget();
    m_formSize = CSize(dlgbuild::ToPixelsX(t->cx), dlgbuild::ToPixelsY(t->cy));
    form->setMinimumSize(m_formSize.cx, m_formSize.cy);
    area->setWidget(form);
    if (!dlgbuild::CreateTemplateControls(*t, this)) return false;
    m_pDocument = document;
    if (document) document->AddView(this);
    return true;
}

void CFormView::OnInitialUpdate() {
    UpdateData(false);
    CView::OnInitialUpdate();
}

bool CFormView::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    return RunDataExchange([&] { DoDataExchange(&dx); });
}

bool CFormView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (m_commands.Dispatch(id, code)) return true;
    if (code != 0) return false;
    // A menu or accelerator command takes the frame's route; a control's click names the
    // control and is no command of the user's to store an open edit for.
    if (CFrameWnd* frame = GetParentFrame())
        return lParam == 0 ? frame->RunCommand(id) : frame->RouteCommand(id);
    return OnCmdMsg(id);
}

void CFormView::ResizeParentToFit(bool shrinkOnly) {
    CFrameWnd* frame = GetParentFrame();
    QWidget* form = Widget();
    if (!frame || !frame->Widget() || !form) return;
    QWidget* window = frame->Widget();
    auto* area = qobject_cast<QScrollArea*>(window->findChild<QScrollArea*>("formScroller"));
    QWidget* client = area ? static_cast<QWidget*>(area) : form;
    // How much larger or smaller the client area is than the form.
    const int dx = m_formSize.cx - client->width();
    const int dy = m_formSize.cy - client->height();
    QSize size = window->size();
    if (shrinkOnly) {
        size.setWidth(size.width() + std::min(dx, 0));
        size.setHeight(size.height() + std::min(dy, 0));
    } else {
        size += QSize(dx, dy);
    }
    window->resize(size);
}

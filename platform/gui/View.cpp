/*
 * The view becomes the frame's central widget and one of its document's views, repaints on update,
 * and hands printing to the platform printing routines. Painting and printing both run OnPrepareDC
 * and then OnDraw, so a view's drawing code serves both.
 */
#include "platform/gui/View.h"

#include <QMainWindow>

#include "platform/gui/DC.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/ViewPrinting.h"
#include "res/Resource.h"

CView::CView() = default;

CView::~CView() {
    // Leaves the document's list of views so the document keeps no pointer to a destroyed view.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const { return CFrameWnd::FromChild(GetParent()); }

bool CView::CreateView(CFrameWnd* frame, CDocument* document, UINT id) {
    auto* window = frame ? qobject_cast<QMainWindow*>(frame->Widget()) : nullptr;
    if (!window) return false;
    if (!Create("", CRect(), frame, id)) return false;
    window->setCentralWidget(Widget());
    m_pDocument = document;
    if (document) document->AddView(this);
    return true;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void CView::OnUpdate(DocumentView* sender, LPARAM hint) { Invalidate(); }

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

bool CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

bool CView::DoPreparePrinting(CPrintInfo* info) {
    return info && platform::DoPreparePrinting(*this, *info);
}

void CView::OnPrint(CDC* dc, CPrintInfo* info) {
    OnPrepareDC(dc, info);
    OnDraw(dc);
}

bool CView::OnCmdMsg(UINT id) {
    // The view's own table is tried first, so a view can take over a print command before the
    // built-in printing runs.
    if (m_commands.Dispatch(id)) return true;
    if (id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT || id == ID_FILE_PRINT_PREVIEW)
        return platform::RunViewPrintCommand(*this, id);
    return false;
}

#pragma once
// CView: the window that shows a document. It is one of the document's views, answers the
// commands routed to it first, and takes part in printing.
#include "platform/core/Document.h"
#include "platform/core/DocumentView.h"
#include "platform/gui/CommandMap.h"
#include "platform/gui/Wnd.h"

class CDC;
class CFrameWnd;
class CPrintInfo;

class CView : public CWnd, public DocumentView {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // Makes the view's window in the frame; the document takes it among its views.
    virtual bool CreateView(CFrameWnd* frame, CDocument* document, UINT id);

    // Called when the frame first shows a document and after every new or opened document.
    virtual void OnInitialUpdate();
    void OnUpdate(DocumentView* sender, LPARAM hint) override;  // the base repaints
    virtual void OnDraw(CDC* dc) {}
    void OnPaint() override;

    // Printing: the print commands (57607 to 57609) run these.
    virtual bool OnPreparePrinting(CPrintInfo* info);
    bool DoPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) {}
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) {}
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) {}

    // Commands: the view's table, then the print commands.
    bool OnCmdMsg(UINT id) override;

protected:
    CommandMap m_commands;
    CDocument* m_pDocument = nullptr;
};

#include "editor/RadvexView.h"

#include "lang/LangString.h"
#include "lang/TranslateWindow.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/WindowClass.h"
#include "res/Resource.h"

CRadvexView::CRadvexView() : CFormView(IDD_RADVEX_FORM) {
    // The channel grid's window class; the grid control registers it itself once it is here.
    RegisterWindowClass("MFCGridCtrl");
}

void CRadvexView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    ResizeParentToFit();
    TranslateMenu();
}

void CRadvexView::OnUpdate(DocumentView*, LPARAM) {
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText(LangString("IDS_WINDOWNAME"));
    TranslateWindow(this, IDD_RADVEX_FORM);
    UpdateData(false);
}

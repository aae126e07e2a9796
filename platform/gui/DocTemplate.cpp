/*
 * Carries out the template's steps and the single-document open cycle. OpenDocumentFile reuses the
 * one document, asking SaveModified first, or makes it through the factory. It makes a frame
 * through LoadFrame when no live one exists. It then either runs OnNewDocument and sets a title,
 * or loads the path under a wait cursor. It ends with InitialUpdateFrame. A document or frame made
 * during a failed call is torn down again, while one kept from before stays.
 */
#include "platform/gui/DocTemplate.h"

#include <QApplication>

#include "platform/core/FrameworkText.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/View.h"
#include "platform/gui/WinApp.h"
#include "res/ResourceData.h"

CDocTemplate::CDocTemplate(UINT resourceId, DocumentFactory doc, FrameFactory frame,
                           ViewFactory view)
    : m_nIDResource(resourceId),
      m_makeDocument(std::move(doc)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {}

CDocTemplate::~CDocTemplate() = default;

// The resource string holds newline-separated fields, and index counts the newlines to skip. E.g.
// "Chan\nChan Files" with index 1 gives "Chan Files". An index past the last newline gives an
// empty string, and the last field runs to the string's end.
std::string CDocTemplate::GetDocString(CDocument::DocStringIndex index) const {
    const std::string all = LoadResString(m_nIDResource);
    std::size_t start = 0;
    for (int i = 0; i < int(index); ++i) {
        const std::size_t nl = all.find('\n', start);
        if (nl == std::string::npos) return {};
        start = nl + 1;
    }
    const std::size_t end = all.find('\n', start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::unique_ptr<CDocument> CDocTemplate::CreateNewDocument() {
    std::unique_ptr<CDocument> doc = m_makeDocument ? m_makeDocument() : nullptr;
    // The whole resource string goes to the document, not one field of it.
    if (doc) doc->SetDocString(LoadResString(m_nIDResource));
    return doc;
}

std::unique_ptr<CFrameWnd> CDocTemplate::CreateNewFrame(CDocument* doc) {
    std::unique_ptr<CFrameWnd> frame = m_makeFrame ? m_makeFrame() : nullptr;
    // A frame whose LoadFrame fails is freed here as its unique_ptr goes out of scope.
    if (!frame || !frame->LoadFrame(m_nIDResource, this, doc)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible) {
    // A frame without an active view only gets its title and activation.
    if (CView* view = frame->GetActiveView()) view->OnInitialUpdate();
    frame->OnUpdateFrameTitle(true);
    if (makeVisible) frame->ActivateFrame();
}

CSingleDocTemplate::~CSingleDocTemplate() { CloseAll(); }

void CSingleDocTemplate::CloseAll() {
    // Only a live window is destroyed; the frame object is freed before the document either way.
    if (m_frame && m_frame->IsWindow()) m_frame->DestroyWindow();
    m_frame.reset();
    m_document.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
    bool created = false;
    // Cleared on every call so that LastOpenDeclined speaks only of this call.
    m_lastOpenDeclined = false;
    if (m_document) {
        // One document only: the current one must be let go first.
        if (!m_document->SaveModified()) {
            m_lastOpenDeclined = true;
            return nullptr;
        }
    } else {
        m_document = CreateNewDocument();
        if (!m_document) return nullptr;
        created = true;
    }
    CDocument* doc = m_document.get();
    // The existing frame is reused unless it was never made or its window has been closed.
    if (!m_frame || !m_frame->IsWindow()) {
        m_frame = CreateNewFrame(doc);
        if (!m_frame) {
            // Only a document made in this call is dropped; one kept from before stays.
            if (created) m_document.reset();
            return nullptr;
        }
        // The first frame made becomes the application's main window when none is set.
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = m_frame.get();
    }

    if (path.empty()) {
        if (!doc->OnNewDocument()) {
            // Declined: the document stays as it was, title and all.
            if (created) CloseAll();
            return nullptr;
        }
        const std::string name = GetDocString(CDocument::docName);
        // E.g. a docName field "Chan" gives the title "Chan1"; an empty field gives the
        // framework's Untitled text.
        doc->SetTitle(name.empty() ? platform::FrameworkText("IDS_UNTITLED", "Untitled")
                                   : name + "1");
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool wasModified = doc->IsModified();
        // Cleared before the load, so that a set flag after a failed load shows that the load
        // itself changed the document.
        doc->SetModifiedFlag(false);
        const bool opened = doc->OnOpenDocument(path);
        QApplication::restoreOverrideCursor();
        if (!opened) {
            if (created) {
                // A document made in this call goes together with its new frame.
                CloseAll();
            } else if (!doc->IsModified()) {
                // An unchanged document gets its earlier modified flag back; a changed one keeps
                // the flag the load set.
                doc->SetModifiedFlag(wasModified);
            }
            // Whatever the failed load left in the document is what the view must show.
            if (!created) doc->UpdateAllViews(nullptr);
            return nullptr;
        }
        // The path is recorded only after a successful load.
        doc->SetPathName(path);
    }
    InitialUpdateFrame(m_frame.get(), doc, makeVisible);
    return doc;
}

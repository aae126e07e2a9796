#pragma once
// The document template binds a document class, a frame class and a view class under one
// resource id (menu, toolbar, accelerators, icon and document string). The single-document
// template keeps one document and one frame for the whole run and reuses them for every new or
// opened file.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Document.h"
#include "platform/core/WinTypes.h"

class CFrameWnd;
class CView;

class CDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;

    CDocTemplate(UINT resourceId, DocumentFactory doc, FrameFactory frame, ViewFactory view);
    virtual ~CDocTemplate();

    UINT GetResourceId() const { return m_nIDResource; }
    // One field of the document string (CDocument::DocStringIndex order).
    std::string GetDocString(CDocument::DocStringIndex index) const;

    // An empty path makes a new document. Returns the document, or null when the user
    // cancelled or the step failed (failures have been reported).
    virtual CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) = 0;

    // Whether the last OpenDocumentFile returned null because the user kept the current
    // document (cancelled its save-changes question), not because the step failed.
    bool LastOpenDeclined() const { return m_lastOpenDeclined; }

protected:
    friend class CFrameWnd;
    std::unique_ptr<CDocument> CreateNewDocument();
    std::unique_ptr<CFrameWnd> CreateNewFrame(CDocument* doc);
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible);

    UINT m_nIDResource;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    bool m_lastOpenDeclined = false;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    template <typename Doc, typename Frame, typename View>
    static std::unique_ptr<CSingleDocTemplate> Make(UINT resourceId) {
        return std::make_unique<CSingleDocTemplate>(
            resourceId, [] { return std::unique_ptr<CDocument>(new Doc); },
            [] { return std::unique_ptr<CFrameWnd>(new Frame); },
            [] { return std::unique_ptr<CView>(new View); });
    }

    CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
    CDocument* GetDocument() const { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }
    // Ends the run's frame and document (the application's exit).
    void CloseAll();

private:
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
};

#pragma once
// CFormView: a view whose controls come from a dialog template. It scrolls when the frame is
// smaller than the form.
#include "platform/gui/Controls.h"
#include "platform/gui/DataExchange.h"
#include "platform/gui/View.h"

class CFormView : public CView {
public:
    explicit CFormView(UINT templateId);

    bool CreateView(CFrameWnd* frame, CDocument* document, UINT id) override;

    // The base exchanges the members to the controls and then updates the view.
    void OnInitialUpdate() override;
    virtual void DoDataExchange(CDataExchange* dx) {}
    bool UpdateData(bool saveAndValidate = true);

    // Control notifications: the form's command table, then the command route.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT GetTemplateId() const { return m_templateId; }
    // The form's size in pixels, as the template gives it.
    CSize GetFormSize() const { return m_formSize; }

    // Sizes the parent frame so the whole form shows, never growing it (shrinkOnly).
    void ResizeParentToFit(bool shrinkOnly = true);

private:
    UINT m_templateId;
    CSize m_formSize;
};

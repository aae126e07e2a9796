#pragma once
// CDialog: a dialog built from a dialog template (res/). DoModal shows it modally and returns the
// value given to EndDialog; the window is destroyed before DoModal returns.
#include <string>

#include "platform/core/Desktop.h"
#include "platform/gui/CommandMap.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DataExchange.h"
#include "platform/gui/Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the value given to EndDialog; -1 when the template does not exist.
    virtual int DoModal();
    // Modeless: builds the window and runs OnInitDialog; the caller shows it.
    bool Create(CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual bool OnInitDialog();  // the base exchanges the members to the controls
    virtual void OnOK();          // the base reads the controls back, then ends with IDOK
    virtual void OnCancel();      // ends with IDCANCEL
    virtual void DoDataExchange(CDataExchange* dx) {}
    bool UpdateData(bool saveAndValidate = true);

    // Button clicks and control notifications: the dialog's command table first, then OK and
    // Cancel, then the command route.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT GetTemplateId() const { return m_templateId; }
    bool IsModal() const { return m_modal; }

    void SetDlgItemText(UINT id, const std::string& text);
    std::string GetDlgItemText(UINT id) const;
    void CheckDlgButton(UINT id, UINT check);
    UINT IsDlgButtonChecked(UINT id) const;
    void CheckRadioButton(UINT firstId, UINT lastId, UINT checkId);
    int GetCheckedRadioButton(UINT firstId, UINT lastId) const;  // 0 when none
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Dialog units to pixels, as the template's controls are placed.
    void MapDialogRect(CRect* rect) const;
    // Shows a modeless dialog, above its owner, as the active window.
    void BringWindowToTop();

protected:
    CommandMap m_commands;
    CWnd* m_pParentWnd;

private:
    bool Build(CWnd* parent);
    void Teardown();

    UINT m_templateId;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = 0;
};

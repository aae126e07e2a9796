#pragma once
// The language dialog: offers the display names of the language files next to the program and
// makes the chosen one the active language at once and for the next start.
#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"

class CLanguageDlg : public CDialog {
public:
    explicit CLanguageDlg(CWnd* parent = nullptr);

    CComboBox m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
};

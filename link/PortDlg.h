#pragma once
// The Communication Port dialog: COM1 to COM8 as radio buttons, each probed when the dialog
// opens so that the ones that cannot be opened are greyed out, and the option to search the
// other ports for the radio. OK stores the chosen port in the settings file.
#include "platform/gui/Dialog.h"

class CPortDlg : public CDialog {
public:
    static constexpr int kButtonPorts = 8;

    explicit CPortDlg(CWnd* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // F1: the help on ports.
    bool PreTranslateMessage(MSG* msg) override;

private:
    void OnSearchClicked();
};

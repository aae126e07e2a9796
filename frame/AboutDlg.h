#pragma once
// The About box: product and version; closes with Esc or its close box.
#include "platform/gui/Dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

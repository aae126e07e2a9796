#pragma once
// CButton: push button, default button, check box, radio button or group box, by its style.
#include "platform/gui/Controls.h"
#include "platform/gui/Wnd.h"

class CButton : public CWnd {
public:
    bool Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id);

    int GetCheck() const;  // BST_CHECKED or BST_UNCHECKED; push buttons are never checked
    void SetCheck(int check);
    // BS_DEFPUSHBUTTON or BS_PUSHBUTTON for push buttons, the check or radio kind otherwise.
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, bool redraw = true);

    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
};

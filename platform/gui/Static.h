#pragma once
// CStatic: a text label or an icon.
#include "platform/gui/Wnd.h"

class CStatic : public CWnd {
public:
    bool Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                UINT id = 0xFFFF);
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
};

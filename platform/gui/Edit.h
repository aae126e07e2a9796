#pragma once
// CEdit: a single-line edit field. Positions count characters.
#include "platform/gui/Controls.h"
#include "platform/gui/Wnd.h"

class CEdit : public CWnd {
public:
    bool Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

    // At most n characters may be typed or pasted; 0 lifts the limit.
    void LimitText(int n = 0);
    void SetLimitText(UINT n) { LimitText(int(n)); }
    UINT GetLimitText() const;

    // Selects start..end (end -1: to the end; start -1: no selection).
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& text, bool canUndo = false);

    void Clear();  // deletes the selection
    void Copy();
    void Cut();
    void Paste();
    bool Undo();
    bool CanUndo() const;

    void SetReadOnly(bool readOnly = true);
    bool GetModify() const;
    void SetModify(bool modified = true);

    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
};

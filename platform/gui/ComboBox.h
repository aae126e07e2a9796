#pragma once
// CComboBox: a drop-down list (no typing). Indexes count from 0; CB_ERR (-1) means none.
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Wnd.h"

class CComboBox : public CWnd {
public:
    bool Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

    int AddString(const std::string& text);  // at the end, or in sorted place; its index
    int InsertString(int index, const std::string& text);  // -1: at the end; never sorted
    int DeleteString(int index);                           // remaining count, or CB_ERR
    void ResetContent();
    // ResetContent, then AddString of each entry, in one step: the list's model takes the
    // entries at once instead of announcing each one.
    void ResetContent(const std::vector<std::string>& entries);
    int GetCount() const;

    int GetCurSel() const;
    // Selects the entry; an index out of range clears the selection and returns CB_ERR. Sends no
    // change notification.
    int SetCurSel(int index);
    int GetLBText(int index, std::string& text) const;  // length, or CB_ERR
    std::string GetLBText(int index) const;
    int GetLBTextLen(int index) const;

    // First entry after start (-1: from the top) that begins with text / equals text, without
    // regard to case, searching round to the top; CB_ERR when none.
    int FindString(int start, const std::string& text) const;
    int FindStringExact(int start, const std::string& text) const;
    int SelectString(int start, const std::string& text);

    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;

    void ShowDropDown(bool show = true);
    bool GetDroppedState() const;
    int SetDroppedWidth(UINT width);
    int GetItemHeight(int index) const;

    // The selected entry's text; a drop-down list's own text cannot be set.
    std::string GetWindowText() const override;
};

/*
 * Places the option list over a cell with the entry beginning with the cell's text selected;
 * Escape selects the starting text's entry again, and Escape or Return give the focus back to the
 * owner.
 */
#include "editor/OptionCombo.h"

#include "editor/ListText.h"

void COptionCombo::ShowAt(int left, int top, int right, int bottom, const std::string& text) {
    ShowWindow(SW_SHOW);
    EnableWindow(true);
    m_strStart = text;
    SetCurSel(FindEntryBeginning(*this, text));
    MoveWindow(CRect(left, top, right, bottom), true);
    SetFocus();
}

void COptionCombo::Hide() {
    EnableWindow(false);
    ShowWindow(SW_HIDE);
}

bool COptionCombo::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) {
        if (msg->wParam == VK_ESCAPE) SetCurSel(FindEntryBeginning(*this, m_strStart));
        if (CWnd* target = GetOwner()) target->SetFocus();
    }
    return CComboBox::PreTranslateMessage(msg);
}

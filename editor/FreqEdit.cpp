/*
 * Runs the frequency cell editor: ShowAt places and fills it and keeps its starting text, and
 * OnChar drops any key IsFreqChar rejects.
 */
#include "editor/FreqEdit.h"

void CFreqEdit::ShowAt(int left, int top, int right, int bottom, const std::string& text) {
    ShowWindow(SW_SHOW);
    EnableWindow(true);
    SetLimitText(kMaxChars);
    MoveWindow(CRect(left, top, right, bottom), true);
    SetWindowText(text);
    SetSel(0, -1);  // also scrolls the caret into view
    m_strStart = text;
    SetFocus();
}

void CFreqEdit::Hide() {
    EnableWindow(false);
    ShowWindow(SW_HIDE);
}

bool CFreqEdit::IsFreqChar(UINT ch, const std::string& text) {
    if (ch == VK_BACK || (ch >= '0' && ch <= '9')) return true;
    // With "145.5" already in the field, a second full stop is refused.
    return ch == '.' && text.find('.') == std::string::npos;
}

void CFreqEdit::OnChar(UINT nChar, UINT repCnt, UINT flags) {
    if (IsFreqChar(nChar, GetWindowText())) CEdit::OnChar(nChar, repCnt, flags);
}

bool CFreqEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) {
        // Escape puts back the text that ShowAt stored, and then either key hands the focus to the
        // owner.
        if (msg->wParam == VK_ESCAPE) SetWindowText(m_strStart);
        if (CWnd* target = GetOwner()) target->SetFocus();
    }
    return CEdit::PreTranslateMessage(msg);
}

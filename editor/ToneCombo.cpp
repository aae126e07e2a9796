/*
 * Drives an in-place combo box for the signalling cells: it fills the entry list, shows it over a
 * cell with that cell's text selected, and hides it again. A text that matches no entry is
 * inserted as a temporary first entry, tracked by m_bExtraEntry. ShowAt and Hide each remove that
 * entry, so at most one exists at a time. FillToneList clears the flag because ResetContent
 * replaces every entry.
 */
#include "editor/ToneCombo.h"

#include "editor/ListText.h"
#include "lang/LangString.h"
#include "radio/ToneTable.h"

void CToneCombo::FillToneList() {
    m_bExtraEntry = false;
    ResetContent(ToneListEntries(LangString("IDS_OFF")));
}

// A cell's text names one stored code, so only an entry equal to it stands for the same code;
// an empty text selects the first entry.
int CToneCombo::FindStart(const std::string& text) const {
    if (text.empty()) return GetCount() > 0 ? 0 : -1;
    return FindEntryEqual(*this, text);
}

void CToneCombo::RemoveExtraEntry() {
    if (!m_bExtraEntry) return;
    // The extra entry is only ever inserted at index 0, so deleting index 0 removes it and leaves
    // the filled list as it was.
    DeleteString(0);
    m_bExtraEntry = false;
}

void CToneCombo::ShowAt(int left, int top, int right, int bottom, const std::string& text) {
    ShowWindow(SW_SHOW);
    EnableWindow(true);
    // A leftover extra entry is removed first, so FindStart searches only the filled list.
    RemoveExtraEntry();
    int index = FindStart(text);
    if (index < 0) {
        InsertString(0, text);
        m_bExtraEntry = true;
        index = 0;
    }
    SetCurSel(index);
    m_strStart = text;
    MoveWindow(CRect(left, top, right, bottom), true);
    SetFocus();
}

void CToneCombo::Hide() {
    EnableWindow(false);
    ShowWindow(SW_HIDE);
    RemoveExtraEntry();
}

bool CToneCombo::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) {
        // Esc reselects the entry of the text the list opened with; Enter keeps the current
        // choice. Both give the focus back to the owner.
        if (msg->wParam == VK_ESCAPE) SetCurSel(FindStart(m_strStart));
        if (CWnd* target = GetOwner()) target->SetFocus();
    }
    return CComboBox::PreTranslateMessage(msg);
}

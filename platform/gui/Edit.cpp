/*
 * CEdit drives the QLineEdit that CreateNativeControl makes for the edit class, looking it up
 * again through Line on every call. When the window holds no line edit, each call does nothing or
 * returns 0 or false. The text calls fall back to CWnd instead.
 */
#include "platform/gui/Edit.h"

#include <QLineEdit>

#include "platform/gui/DialogBuilder.h"

namespace {
QLineEdit* Line(const CWnd* wnd) { return qobject_cast<QLineEdit*>(wnd->Widget()); }
// Serves both as the cap on a requested limit and as the value that means no limit.
constexpr int kNoLimit = 32767;  // Qt's own maximum
}  // namespace

bool CEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->Widget()) return false;
    QWidget* w = dlgbuild::CreateNativeControl(kClassEdit, "", style | WS_CHILD, rect,
                                               parent->Widget(), id);
    if (!w) return false;
    Attach(w, id);
    return true;
}

void CEdit::LimitText(int n) {
    // E.g. LimitText(50000) caps at 32767, and 0 or a negative n also sets 32767.
    if (auto* e = Line(this)) e->setMaxLength(n > 0 ? std::min(n, kNoLimit) : kNoLimit);
}

UINT CEdit::GetLimitText() const {
    auto* e = Line(this);
    // Reports Qt's maxLength, so a field without a limit reads 32767.
    return e ? UINT(e->maxLength()) : 0;
}

void CEdit::SetSel(int start, int end, bool noScroll) {
    auto* e = Line(this);
    if (!e) return;
    const int length = int(e->text().size());
    // Any negative start clears the selection and leaves the caret where it is.
    if (start < 0) {
        e->deselect();
        return;
    }
    // Out-of-range ends clamp to the text: with "abcde", SetSel(2, -1) selects "cde" and SetSel(9,
    // 9) puts the caret at 5.
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    if (start == end) {
        e->setCursorPosition(start);
        return;
    }
    // The caret stands at end, as the native control leaves it.
    e->setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    auto* e = Line(this);
    if (!e) return;
    // Without a selection, both ends give the caret position as an empty range.
    if (e->hasSelectedText()) {
        start = e->selectionStart();
        end = e->selectionEnd();
    } else {
        start = end = e->cursorPosition();
    }
}

void CEdit::ReplaceSel(const std::string& text, bool canUndo) {
    // Replaces the selected text, or inserts at the caret when nothing is selected.
    if (auto* e = Line(this)) e->insert(QString::fromStdString(text));
}

void CEdit::Clear() {
    // With nothing selected this does nothing, where del would remove the character after the
    // caret.
    if (auto* e = Line(this); e && e->hasSelectedText()) e->del();
}
void CEdit::Copy() {
    if (auto* e = Line(this)) e->copy();
}
void CEdit::Cut() {
    if (auto* e = Line(this)) e->cut();
}
void CEdit::Paste() {
    if (auto* e = Line(this)) e->paste();
}
bool CEdit::Undo() {
    auto* e = Line(this);
    // Returns false when the field has nothing to undo.
    if (!e || !e->isUndoAvailable()) return false;
    e->undo();
    return true;
}
bool CEdit::CanUndo() const {
    auto* e = Line(this);
    return e && e->isUndoAvailable();
}

void CEdit::SetReadOnly(bool readOnly) {
    if (auto* e = Line(this)) e->setReadOnly(readOnly);
}
bool CEdit::GetModify() const {
    auto* e = Line(this);
    return e && e->isModified();
}
void CEdit::SetModify(bool modified) {
    if (auto* e = Line(this)) e->setModified(modified);
}

void CEdit::SetWindowText(const std::string& text) {
    if (auto* e = Line(this)) e->setText(QString::fromStdString(text));
    else CWnd::SetWindowText(text);
}

std::string CEdit::GetWindowText() const {
    if (auto* e = Line(this)) return e->text().toStdString();
    return CWnd::GetWindowText();
}

/*
 * Gives a native-style combo box interface over a NativeComboBox. Each call finds the widget with
 * dynamic_cast and returns CB_ERR, an empty value or nothing when the window holds another kind.
 * Item data is stored as an unsigned 64-bit variant. The methods that add or replace entries keep
 * the native rule that a box starts with no selection.
 */
#include "platform/gui/ComboBox.h"

#include <QAbstractItemView>
#include <algorithm>

#include "platform/gui/DialogBuilder.h"
#include "platform/gui/NativeControls.h"

namespace {
NativeComboBox* Box(const CWnd* wnd) { return dynamic_cast<NativeComboBox*>(wnd->Widget()); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

bool CComboBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->Widget()) return false;
    QWidget* w = dlgbuild::CreateNativeControl(kClassComboBox, "", style | WS_CHILD, rect,
                                               parent->Widget(), id);
    if (!w) return false;
    Attach(w, id);
    return true;
}

int CComboBox::AddString(const std::string& text) {
    auto* b = Box(this);
    if (!b) return CB_ERR;
    // The box chooses the position through InsertionIndex, and the return value tells the caller
    // where the text went.
    const int index = b->InsertionIndex(Q(text));
    const int selected = b->currentIndex();
    b->insertItem(index, Q(text));
    // Qt selects the first entry added to an empty box; the native list starts with none.
    if (selected < 0) b->setCurrentIndex(-1);
    return index;
}

int CComboBox::InsertString(int index, const std::string& text) {
    auto* b = Box(this);
    // Any negative index appends, and so does an index equal to the count; with 3 entries, index 3
    // inserts at the end and index 4 gives CB_ERR.
    if (!b || index > b->count()) return CB_ERR;
    if (index < 0) index = b->count();
    const int selected = b->currentIndex();
    b->insertItem(index, Q(text));
    if (selected < 0) b->setCurrentIndex(-1);
    return index;
}

int CComboBox::DeleteString(int index) {
    auto* b = Box(this);
    if (!b || index < 0 || index >= b->count()) return CB_ERR;
    const int selected = b->currentIndex();
    b->removeItem(index);
    // Removing the selected entry leaves nothing selected, as the native list does.
    if (selected == index) b->setCurrentIndex(-1);
    // Returns the number of entries left, not the index.
    return b->count();
}

void CComboBox::ResetContent() {
    if (auto* b = Box(this)) b->clear();
}

void CComboBox::ResetContent(const std::vector<std::string>& entries) {
    auto* b = Box(this);
    if (!b) return;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(entries.size()));
    for (const std::string& entry : entries) texts.append(Q(entry));
    // A stable sort keeps equal entries in the order given, as adding them one by one does.
    if (b->IsSorted())
        std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& c) {
            return QString::compare(a, c, Qt::CaseInsensitive) < 0;
        });
    b->clear();
    b->addItems(texts);
    // Qt selects the first entry added to an empty box; the native list starts with none.
    b->setCurrentIndex(-1);
}

int CComboBox::GetCount() const {
    auto* b = Box(this);
    return b ? b->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    auto* b = Box(this);
    return b ? b->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    auto* b = Box(this);
    if (!b) return CB_ERR;
    // An index outside the list clears the selection as well as failing, so SetCurSel(-1) selects
    // nothing.
    if (index < 0 || index >= b->count()) {
        b->setCurrentIndex(-1);
        return CB_ERR;
    }
    b->setCurrentIndex(index);
    return index;
}

int CComboBox::GetLBText(int index, std::string& text) const {
    auto* b = Box(this);
    if (!b || index < 0 || index >= b->count()) return CB_ERR;
    text = b->itemText(index).toStdString();
    // The length counts the UTF-8 bytes, which can exceed the number of characters shown.
    return int(text.size());
}

std::string CComboBox::GetLBText(int index) const {
    std::string text;
    GetLBText(index, text);
    return text;
}

int CComboBox::GetLBTextLen(int index) const {
    std::string text;
    // A bad index gives CB_ERR here, passed on from GetLBText.
    return GetLBText(index, text);
}

namespace {
template <typename Match>
int Search(NativeComboBox* b, int start, Match match) {
    if (!b || b->count() == 0) return CB_ERR;
    const int n = b->count();
    // The search begins just after start, wraps around and ends on start itself: with 4 entries
    // and start 2, it tests 3, 0, 1, then 2. A start of -1, or one past the list, tests from 0.
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (match(b->itemText(i))) return i;
    }
    return CB_ERR;
}
}  // namespace

int CComboBox::FindString(int start, const std::string& text) const {
    const QString t = Q(text);
    return Search(Box(this), start,
                  [&](const QString& s) { return s.startsWith(t, Qt::CaseInsensitive); });
}

int CComboBox::FindStringExact(int start, const std::string& text) const {
    const QString t = Q(text);
    return Search(Box(this), start,
                  [&](const QString& s) { return s.compare(t, Qt::CaseInsensitive) == 0; });
}

int CComboBox::SelectString(int start, const std::string& text) {
    const int index = FindString(start, text);
    // Matches by prefix, as FindString does; when nothing matches, the selection stays as it was.
    if (index != CB_ERR) SetCurSel(index);
    return index;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    auto* b = Box(this);
    if (!b || index < 0 || index >= b->count()) return CB_ERR;
    b->setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    auto* b = Box(this);
    // An index outside the list reads as all bits set.
    if (!b || index < 0 || index >= b->count()) return DWORD_PTR(-1);
    return DWORD_PTR(b->itemData(index).toULongLong());
}

void CComboBox::ShowDropDown(bool show) {
    auto* b = Box(this);
    if (!b) return;
    if (show) b->showPopup();
    else b->hidePopup();
}

bool CComboBox::GetDroppedState() const {
    auto* b = Box(this);
    return b && b->IsDropped();
}

int CComboBox::SetDroppedWidth(UINT width) {
    auto* b = Box(this);
    if (!b) return CB_ERR;
    // Only a minimum is set, so the popup may still be wider than width.
    b->view()->setMinimumWidth(int(width));
    return int(width);
}

int CComboBox::GetItemHeight(int index) const {
    auto* b = Box(this);
    if (!b) return CB_ERR;
    // A negative index asks for the height of the box itself; any other index gets the font's line
    // height plus 2 pixels, the same for every entry.
    if (index < 0) return b->height();
    return b->fontMetrics().height() + 2;
}

std::string CComboBox::GetWindowText() const {
    auto* b = Box(this);
    if (!b) return CWnd::GetWindowText();
    // With no entry selected the text is empty, even when Qt's current text is not.
    return b->currentIndex() < 0 ? std::string() : b->currentText().toStdString();
}

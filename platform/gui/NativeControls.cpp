#include "platform/gui/NativeControls.h"

#include "platform/gui/Controls.h"
#include "platform/gui/DialogBuilder.h"

NativeComboBox::NativeComboBox(QWidget* parent, bool sorted) : QComboBox(parent), sorted_(sorted) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
}

int NativeComboBox::InsertionIndex(const QString& text) const {
    if (!sorted_) return count();
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(itemText(mid), text, Qt::CaseInsensitive) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void NativeComboBox::showPopup() {
    dlgbuild::Notify(this, CBN_DROPDOWN);
    dropped_ = true;
    QComboBox::showPopup();
}

void NativeComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (dropped_) {
        dropped_ = false;
        dlgbuild::Notify(this, CBN_CLOSEUP);
    }
}

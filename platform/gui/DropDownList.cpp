#include "platform/gui/DropDownList.h"

#include <QComboBox>

#include "platform/gui/ComboBox.h"

void UseDropDownList(CComboBox& box, int rows) {
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    if (!combo) return;
    // A style sheet resolves the box's font afresh; the form's font is kept.
    const QFont font = combo->font();
    combo->setStyleSheet("QComboBox { combobox-popup: 0; }");
    combo->setFont(font);
    if (rows > 0) combo->setMaxVisibleItems(rows);
}

#include "platform/gui/DropDownList.h"

#include <QComboBox>

#include "platform/gui/ComboBox.h"

void UseDropDownList(CComboBox& box, int rows) {
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    if (!combo) return;
    combo->setStyleSheet("QComboBox { combobox-popup: 0; }");
    if (rows > 0) combo->setMaxVisibleItems(rows);
}

#include "platform/gui/DropDownList.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "platform/gui/ComboBox.h"

namespace {

// The desktop's own style, with a closed list's arrow button and text margins cut to what a
// list over a narrow cell can spare.
class CellListStyle : public QProxyStyle {
public:
    static constexpr int kArrowWidth = 13;
    static constexpr int kTextMargin = 2;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl sub, const QWidget* widget) const override {
        QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_ComboBox || !option) return r;
        const QRect box = option->rect;
        const int arrowLeft = box.right() - kArrowWidth + 1;
        if (sub == SC_ComboBoxArrow) {
            if (r.width() > kArrowWidth) r.setLeft(arrowLeft);
        } else if (sub == SC_ComboBoxEditField) {
            r.setLeft(std::min(r.left(), box.left() + kTextMargin));
            r.setRight(std::max(r.right(), arrowLeft - 1));
        }
        return r;
    }
};

QStyle* TheCellListStyle() {
    // One for all such lists; it goes with the application object.
    static QPointer<QStyle> style;
    if (!style) {
        style = new CellListStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void UseDropDownList(CComboBox& box, int rows) {
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    if (!combo) return;
    // A style sheet resolves the box's font afresh; the form's font is kept.
    const QFont font = combo->font();
    combo->setStyleSheet("QComboBox { combobox-popup: 0; }");
    combo->setFont(font);
    if (rows > 0) combo->setMaxVisibleItems(rows);
}

void UseCellDropDownList(CComboBox& box) {
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    if (!combo) return;
    const QFont font = combo->font();
    combo->setStyle(TheCellListStyle());
    combo->setFont(font);
}

#include "platform/gui/DropDownList.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "platform/gui/ComboBox.h"

namespace {

// The desktop's style in everything but the kind of list a box opens. A style sheet would say
// the same in one line, but it makes every box resolve its font and lay out its entries afresh,
// which cost a fifth of start-up.
class DropDownListStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A list over a narrow cell: the same kind of list, with the closed list's arrow button and
// text margins cut to what the cell can spare.
class CellListStyle : public DropDownListStyle {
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

// One of each for all boxes, owned by the application, so it goes with it.
template <class Style>
QStyle* Shared() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new Style;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void UseDropDownList(CComboBox& box, int rows) {
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    if (!combo) return;
    combo->setStyle(Shared<DropDownListStyle>());
    if (rows > 0) combo->setMaxVisibleItems(rows);
}

void UseCellDropDownList(CComboBox& box) {
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    if (!combo) return;
    // A style leaves the box's font alone: setting it again would only make the box lay out
    // every entry of its list anew, the longest lists of the window.
    combo->setStyle(Shared<CellListStyle>());
}

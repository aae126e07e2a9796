#include "platform/gui/DropDownList.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "platform/gui/ComboBox.h"

namespace {

// Marks a list laid over a grid cell; the style reads it when it lays out the closed list.
constexpr char kCellList[] = "cellDropDownList";

// The desktop's style in everything but the kind of list a box opens, and the closed list's
// parts where the box lies over a narrow cell. It is the application's style rather than each
// box's: a style given to one box makes the box build its list popup at once (to renew the
// popup's item painter) and lay out its entries again, which cost a sixth of start-up.
class DropDownListStyle : public QProxyStyle {
public:
    static constexpr int kArrowWidth = 13;
    static constexpr int kTextMargin = 2;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // A list over a cell keeps its arrow button and text margins to what the cell can spare.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl sub, const QWidget* widget) const override {
        QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_ComboBox || !option || !widget || !widget->property(kCellList).toBool())
            return r;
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

QComboBox* ComboOf(CComboBox& box) { return qobject_cast<QComboBox*>(box.Widget()); }

}  // namespace

void UseDropDownListsThroughout() {
    // The application owns its style and deletes it with itself or when it is replaced.
    static QPointer<QStyle> installed;
    if (!qApp || (installed && QApplication::style() == installed)) return;
    installed = new DropDownListStyle;
    QApplication::setStyle(installed);
}

void UseDropDownList(CComboBox& box, int rows) {
    QComboBox* combo = ComboOf(box);
    if (!combo) return;
    UseDropDownListsThroughout();
    if (rows > 0) combo->setMaxVisibleItems(rows);
}

void UseCellDropDownList(CComboBox& box) {
    QComboBox* combo = ComboOf(box);
    if (!combo) return;
    UseDropDownListsThroughout();
    combo->setProperty(kCellList, true);
    combo->update();
}

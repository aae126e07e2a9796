#include "platform/gui/DropDownList.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>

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

// One for all boxes, owned by the application, so it goes with it.
QStyle* SharedStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownListStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void UseDropDownList(CComboBox& box, int rows) {
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    if (!combo) return;
    combo->setStyle(SharedStyle());
    if (rows > 0) combo->setMaxVisibleItems(rows);
}

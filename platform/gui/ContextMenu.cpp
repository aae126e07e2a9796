#include "platform/gui/ContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>

#include "platform/gui/Wnd.h"

void ShowContextMenu(const std::vector<ContextMenuItem>& items, CPoint screenPoint, CWnd* owner,
                     std::function<void(UINT)> onCommand) {
    QWidget* parent = owner ? owner->Widget() : nullptr;
    if (!parent || items.empty()) return;
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWidget> target(parent);
    for (const ContextMenuItem& item : items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(item.text));
        action->setEnabled(item.enabled);
        const UINT id = item.id;
        // The command runs after the menu has gone, so that a message box it shows or a
        // window it opens is not stacked under a closing popup.
        QObject::connect(action, &QAction::triggered, parent, [target, onCommand, id] {
            if (!target || !onCommand) return;
            QMetaObject::invokeMethod(
                target.data(),
                [target, onCommand, id] {
                    if (target) onCommand(id);
                },
                Qt::QueuedConnection);
        });
    }
    menu->popup(QPoint(screenPoint.x, screenPoint.y));
}

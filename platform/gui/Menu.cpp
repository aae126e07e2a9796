/*
 * Backs CMenu with Qt widgets. LoadMenu builds a QMenuBar from a template, and each drop-down
 * becomes a child CMenu owned by its parent's subMenus, whose Impl points at that QMenu. Command
 * items are QActions that carry their id in a dynamic property; triggering one calls the onCommand
 * given to LoadMenu. Lookups go through Impl::Find, by position in the menu itself or by id
 * through drop-downs in display order. Find returns the action together with the widget that holds
 * it, so inserts and deletes act on the right bar or menu. The QPointer fields turn null when Qt
 * destroys the widgets, and the menu then reads as empty.
 */
#include "platform/gui/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

// Both fields stay null when nothing matched.
struct MenuItemRef {
    QAction* action = nullptr;
    QWidget* host = nullptr;  // the bar or menu that holds it
};

struct CMenu::Impl {
    // LoadMenu sets bar on the top CMenu and menu on each child; the other field stays null.
    QPointer<QMenuBar> bar;  // the menu bar, or
    QPointer<QMenu> menu;    // a drop-down menu
    // Owns the wrappers of this menu's drop-downs, in the order they were built.
    std::vector<std::unique_ptr<CMenu>> subMenus;
    std::function<void(UINT)> onCommand;

    QList<QAction*> Actions() const {
        if (bar) return bar->actions();
        if (menu) return menu->actions();
        return {};
    }
    QWidget* Host() const { return bar ? static_cast<QWidget*>(bar) : menu; }
    // Linear search; a QMenu that no wrapper was built for gives null.
    CMenu* SubFor(QMenu* m) const {
        for (const auto& sub : subMenus)
            if (sub->impl_->menu == m) return sub.get();
        return nullptr;
    }
    // An item by position in this menu, or by command id anywhere below it.
    static MenuItemRef Find(const CMenu& menu, UINT item, UINT flags);
};

namespace {

constexpr const char* kIdProperty = "radvexCommandId";

// An action without the property, such as a separator from addSeparator, reads as 0.
UINT IdOf(const QAction* a) { return a->property(kIdProperty).toUInt(); }

QAction* MakeCommand(const QString& text, UINT id, QObject* parent,
                     const std::function<void(UINT)>& onCommand) {
    auto* action = new QAction(text, parent);
    action->setProperty(kIdProperty, id);
    // onCommand and id are captured by value, so the handler does not depend on this CMenu. With
    // parent as the context object, the connection ends when parent is destroyed.
    QObject::connect(action, &QAction::triggered, parent, [onCommand, id] {
        if (onCommand) onCommand(id);
    });
    return action;
}

}  // namespace

CMenu::CMenu() : impl_(std::make_unique<Impl>()) {}
CMenu::~CMenu() = default;

bool CMenu::IsValid() const { return impl_->bar || impl_->menu; }
QMenuBar* CMenu::Bar() const { return impl_->bar; }

bool CMenu::LoadMenu(const std::vector<MenuItemTemplate>& items, QWidget* window,
                     std::function<void(UINT)> onCommand) {
    // The bar is parented to the window, so Qt deletes it along with the window.
    auto* bar = new QMenuBar(window);
    impl_->bar = bar;
    impl_->onCommand = onCommand;
    // Builds a drop-down menu and its items, recursively.
    std::function<void(CMenu&, QMenu*, const std::vector<MenuItemTemplate>&)> fill =
        [&](CMenu& owner, QMenu* qmenu, const std::vector<MenuItemTemplate>& entries) {
            for (const MenuItemTemplate& item : entries) {
                if (item.IsSeparator()) {
                    qmenu->addSeparator();
                } else if (item.IsPopup()) {
                    auto* child = qmenu->addMenu(QString::fromStdString(item.text));
                    auto sub = std::make_unique<CMenu>();
                    sub->impl_->menu = child;
                    sub->impl_->onCommand = onCommand;
                    fill(*sub, child, item.children);
                    owner.impl_->subMenus.push_back(std::move(sub));
                } else {
                    QAction* a = MakeCommand(QString::fromStdString(item.text), item.id, qmenu,
                                             onCommand);
                    // MF_GRAYED in the template disables the command.
                    a->setEnabled(!(item.flags & MF_GRAYED));
                    qmenu->addAction(a);
                }
            }
        };
    for (const MenuItemTemplate& item : items) {
        if (item.IsPopup()) {
            QMenu* child = bar->addMenu(QString::fromStdString(item.text));
            auto sub = std::make_unique<CMenu>();
            sub->impl_->menu = child;
            sub->impl_->onCommand = onCommand;
            fill(*sub, child, item.children);
            impl_->subMenus.push_back(std::move(sub));
        } else if (!item.IsSeparator()) {
            QAction* a = MakeCommand(QString::fromStdString(item.text), item.id, bar, onCommand);
            bar->addAction(a);
        }
    }
    // Always returns true.
    return true;
}

void CMenu::SetInitPopupHandler(std::function<void()> handler) {
    for (const auto& sub : impl_->subMenus) {
        if (QMenu* m = sub->impl_->menu) {
            // Each call adds another connection, so calling twice runs the handler twice per
            // opening.
            QObject::connect(m, &QMenu::aboutToShow, m, [handler] {
                if (handler) handler();
            });
        }
        // Recurses so that drop-downs at every depth are connected.
        sub->SetInitPopupHandler(handler);
    }
}

int CMenu::GetMenuItemCount() const { return int(impl_->Actions().size()); }

UINT CMenu::GetMenuItemID(int position) const {
    const QList<QAction*> actions = impl_->Actions();
    if (position < 0 || position >= actions.size()) return UINT(-1);
    QAction* a = actions[position];
    // A drop-down gives UINT(-1), and a separator gives 0.
    if (a->menu()) return UINT(-1);
    if (a->isSeparator()) return 0;
    return IdOf(a);
}

CMenu* CMenu::GetSubMenu(int position) const {
    const QList<QAction*> actions = impl_->Actions();
    // A command item or separator gives null.
    if (position < 0 || position >= actions.size() || !actions[position]->menu()) return nullptr;
    return impl_->SubFor(actions[position]->menu());
}

MenuItemRef CMenu::Impl::Find(const CMenu& menu, UINT item, UINT flags) {
    const QList<QAction*> actions = menu.impl_->Actions();
    // Position only counts this menu's own items: in a menu of 2 actions, item 2 returns an empty
    // ref.
    if (flags & MF_BYPOSITION) {
        if (item < UINT(actions.size())) return {actions[int(item)], menu.impl_->Host()};
        return {};
    }
    // Depth-first in display order, with the first match winning; drop-downs without a wrapper are
    // skipped.
    for (QAction* a : actions) {
        if (a->menu()) {
            if (CMenu* sub = menu.impl_->SubFor(a->menu())) {
                MenuItemRef f = Find(*sub, item, flags);
                if (f.action) return f;
            }
        } else if (!a->isSeparator() && IdOf(a) == item) {
            return {a, menu.impl_->Host()};
        }
    }
    return {};
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
    MenuItemRef f = Impl::Find(*this, item, flags);
    if (!f.action || f.action->isSeparator()) return {};
    // For a drop-down, the name shown is its QMenu's title.
    return (f.action->menu() ? f.action->menu()->title() : f.action->text()).toStdString();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    MenuItemRef f = Impl::Find(*this, item, flags);
    if (!f.action) return MF_ERROR;
    UINT state = 0;
    if (f.action->isSeparator()) state |= MF_SEPARATOR;
    if (f.action->menu()) state |= MF_POPUP;
    // A disabled item reports both MF_DISABLED and MF_GRAYED.
    if (!f.action->isEnabled()) state |= MF_DISABLED | MF_GRAYED;
    if (f.action->isChecked()) state |= MF_CHECKED;
    return state;
}

bool CMenu::ModifyMenu(UINT item, UINT flags, UINT newId, const std::string& text) {
    MenuItemRef f = Impl::Find(*this, item, flags);
    if (!f.action || f.action->isSeparator()) return false;
    const QString t = QString::fromStdString(text);
    // For a drop-down, only the title changes; newId and the enable flags are ignored.
    if (QMenu* m = f.action->menu()) {
        m->setTitle(t);
        return true;
    }
    f.action->setText(t);
    // A newId of 0 keeps the id property as it was.
    if (!(flags & MF_POPUP) && newId) f.action->setProperty(kIdProperty, newId);
    f.action->setEnabled(!(flags & (MF_DISABLED | MF_GRAYED)));
    return true;
}

bool CMenu::InsertMenu(UINT item, UINT flags, UINT newId, const std::string& text) {
    MenuItemRef f = Impl::Find(*this, item, flags);
    // With no match, the new item goes at the end of this menu's own bar or menu.
    QWidget* host = f.host ? f.host : impl_->Host();
    if (!host) return false;
    // The new action is parented to the host, which is what allows DeleteMenu to delete it later.
    QAction* a = (flags & MF_SEPARATOR)
                     ? new QAction(host)
                     : MakeCommand(QString::fromStdString(text), newId, host, impl_->onCommand);
    if (flags & MF_SEPARATOR) a->setSeparator(true);
    a->setEnabled(!(flags & (MF_DISABLED | MF_GRAYED)));
    host->insertAction(f.action, a);  // null: at the end
    return true;
}

bool CMenu::DeleteMenu(UINT item, UINT flags) {
    MenuItemRef f = Impl::Find(*this, item, flags);
    if (!f.action || !f.host) return false;
    f.host->removeAction(f.action);
    // Only actions parented to the host are deleted; others are just taken off it.
    if (f.action->parent() == f.host) delete f.action;
    return true;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    MenuItemRef f = Impl::Find(*this, item, flags);
    if (!f.action || f.action->menu() || f.action->isSeparator()) return MF_ERROR;
    const UINT previous = f.action->isChecked() ? UINT(MF_CHECKED) : UINT(MF_UNCHECKED);
    // The first check call makes a command checkable; the state before it is reported as
    // MF_UNCHECKED.
    f.action->setCheckable(true);
    f.action->setChecked((flags & MF_CHECKED) != 0);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    MenuItemRef f = Impl::Find(*this, item, flags);
    if (!f.action) return MF_ERROR;
    // Unlike CheckMenuItem, this also accepts drop-downs and separators.
    const UINT previous = f.action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    f.action->setEnabled(!(flags & (MF_DISABLED | MF_GRAYED)));
    return previous;
}

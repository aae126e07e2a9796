/*
 * Builds a QToolBar in a main-window frame and fills it from a toolbar template: each nonzero id
 * becomes an action that stores its command id in the radvexCommandId property and runs that
 * command on the frame. Button lookups go from command id to action index through that property.
 * When the bar has CBRS_TOOLTIPS, a ToolTipFilter fetches each tooltip from the frame at hover
 * time with a WM_NOTIFY request. LoadToolBar needs the bar widget and frame, so CreateEx must come
 * first.
 */
#include "platform/gui/ToolBar.h"

#include <QAction>
#include <QHelpEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "platform/gui/FrameWnd.h"
#include "res/ResourceData.h"

namespace {

constexpr const char* kIdProperty = "radvexCommandId";

// Shows each button's tooltip with the text the frame gives for it at that moment.
class ToolTipFilter : public QObject {
public:
    ToolTipFilter(QObject* parent, const CToolBar* bar) : QObject(parent), bar_(bar) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Other events pass on untouched; a tooltip event on a button with an action is consumed,
        // so Qt shows no tooltip of its own for it.
        if (e->type() != QEvent::ToolTip) return false;
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->defaultAction()) return false;
        const UINT id = button->defaultAction()->property(kIdProperty).toUInt();
        const std::string text = bar_->GetToolTipText(id);
        // An empty text hides any tooltip that is showing.
        if (text.empty()) QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(),
                               QString::fromStdString(text), button);
        return true;
    }

private:
    const CToolBar* bar_;
};

}  // namespace

bool CToolBar::CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, const CRect& borders,
                        UINT id) {
    auto* window = parent ? qobject_cast<QMainWindow*>(parent->Widget()) : nullptr;
    if (!window) return false;
    m_frame = parent;
    m_style = style;
    auto* bar = new QToolBar(window);
    bar->setObjectName("toolbar");
    // The bar is movable only with CBRS_GRIPPER and never floats.
    bar->setMovable(style & CBRS_GRIPPER);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window->addToolBar((style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea,
                       bar);
    Attach(bar, id);
    bar->setVisible(style & WS_VISIBLE);
    return true;
}

bool CToolBar::LoadToolBar(UINT resourceId) {
    auto* bar = qobject_cast<QToolBar*>(Widget());
    const ToolbarTemplate* t = FindToolbarTemplate(resourceId);
    if (!bar || !t) return false;
    const QPixmap strip(QString::fromStdString(t->imagePath));
    // A missing or unreadable image fails the load before the current buttons are cleared.
    if (strip.isNull()) return false;
    bar->clear();
    bar->setIconSize(QSize(t->buttonWidth, t->buttonHeight));
    int image = 0;
    for (UINT id : t->items) {
        // Id 0 is a separator and uses no image, so images are counted apart from items: items {A,
        // 0, B} take A from x = 0 and B from x = buttonWidth.
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        const QPixmap icon = strip.copy(image * t->buttonWidth, 0, t->buttonWidth, t->buttonHeight);
        ++image;
        QAction* action = bar->addAction(QIcon(icon), QString());
        action->setProperty(kIdProperty, id);
        // The frame is copied into the lambda, so the action runs its command on the frame set at
        // load time.
        CFrameWnd* frame = m_frame;
        QObject::connect(action, &QAction::triggered, bar, [frame, id] {
            if (frame) frame->RunCommand(id);
        });
        if (QWidget* button = bar->widgetForAction(action)) {
            // The filter is the button's child and goes away with it.
            if (m_style & CBRS_TOOLTIPS) button->installEventFilter(new ToolTipFilter(button, this));
            // NoFocus keeps a click from taking keyboard focus from the widget that has it.
            button->setFocusPolicy(Qt::NoFocus);
        }
    }
    return true;
}

int CToolBar::GetCount() const {
    auto* bar = qobject_cast<QToolBar*>(Widget());
    // Separators are actions too, so the count and the indexes include them.
    return bar ? int(bar->actions().size()) : 0;
}

UINT CToolBar::GetItemID(int index) const {
    auto* bar = qobject_cast<QToolBar*>(Widget());
    if (!bar || index < 0 || index >= bar->actions().size()) return 0;
    return bar->actions()[index]->property(kIdProperty).toUInt();
}

int CToolBar::CommandToIndex(UINT id) const {
    // Separators carry no id property and read as 0; refusing id 0 keeps them from ever matching.
    for (int i = 0; i < GetCount(); ++i)
        if (id && GetItemID(i) == id) return i;
    return -1;
}

QWidget* CToolBar::ButtonWidget(UINT id) const {
    auto* bar = qobject_cast<QToolBar*>(Widget());
    const int index = CommandToIndex(id);
    return bar && index >= 0 ? bar->widgetForAction(bar->actions()[index]) : nullptr;
}

std::string CToolBar::GetToolTipText(UINT id) const {
    if (!m_frame) return {};
    TOOLTIPTEXTW request;
    request.hdr.hwndFrom = const_cast<CToolBar*>(this);
    request.hdr.idFrom = id;
    request.hdr.code = TTN_NEEDTEXTW;
    m_frame->SendMessage(WM_NOTIFY, id, LPARAM(&request));
    // The frame may point lpszText at its text or copy the text into the szText buffer; the
    // pointer wins when set.
    const wchar_t* text = request.lpszText ? request.lpszText : request.szText;
    return QString::fromWCharArray(text).toStdString();
}

bool CToolBar::EnableButton(UINT id, bool enable) {
    auto* bar = qobject_cast<QToolBar*>(Widget());
    const int index = CommandToIndex(id);
    if (!bar || index < 0) return false;
    bar->actions()[index]->setEnabled(enable);
    return true;
}

bool CToolBar::IsButtonEnabled(UINT id) const {
    auto* bar = qobject_cast<QToolBar*>(Widget());
    const int index = CommandToIndex(id);
    return bar && index >= 0 && bar->actions()[index]->isEnabled();
}

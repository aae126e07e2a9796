/*
 * Builds a QStatusBar for a main-window frame with one QLabel per pane, while pane ids, styles,
 * widths and texts are kept in m_panes and pushed to the labels by ShowPane. SetIndicators needs
 * the bar widget, so it must follow Create; it replaces all panes at once. A 250 ms timer started
 * in Create calls UpdateIndicators, which shows or blanks the Num Lock pane by toggling its
 * SBPS_DISABLED style.
 */
#include "platform/gui/StatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include "platform/gui/FrameWnd.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {
constexpr int kPanePadding = 8;  // room for the pane's border and margins
}  // namespace

bool CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
    auto* window = parent ? qobject_cast<QMainWindow*>(parent->Widget()) : nullptr;
    if (!window) return false;
    m_frame = parent;
    auto* bar = new QStatusBar(window);
    bar->setSizeGripEnabled(true);
    window->setStatusBar(bar);
    Attach(bar, id);
    bar->setVisible(style & WS_VISIBLE);
    auto* timer = new QTimer(bar);
    // The timer is a child of the bar widget and its lambda captures this, which is why the
    // destructor deletes it.
    QObject::connect(timer, &QTimer::timeout, bar, [this] { UpdateIndicators(); });
    timer->start(250);
    m_timer = timer;
    return true;
}

CStatusBar::~CStatusBar() {
    // The bar's widget may outlive this object inside its frame; its timer must not. The timer
    // is the widget's child, so it still exists exactly when the widget does.
    if (Widget()) delete m_timer;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    auto* bar = qobject_cast<QStatusBar*>(Widget());
    if (!bar) return false;
    // The old labels are children of the bar, so they stay on it until deleted here.
    for (Pane& p : m_panes) delete p.label;
    m_panes.clear();
    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        pane.text = LoadResString(ids[i]);
        // A pane's starting width is the pixel width of its resource string in the bar's font.
        pane.width = metrics.horizontalAdvance(QString::fromStdString(pane.text));
        auto* label = new QLabel(bar);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        bar->addWidget(label);
        pane.label = label;
        m_panes.push_back(pane);
        ShowPane(m_panes.back());
    }
    UpdateIndicators();
    return true;
}

void CStatusBar::ShowPane(const Pane& pane) {
    auto* label = static_cast<QLabel*>(pane.label);
    if (!label) return;
    // The pane is at least as wide as its width; a longer text (a port number of three digits)
    // widens it rather than being cut off.
    label->setMinimumWidth(pane.width + kPanePadding);
    const bool off = pane.style & SBPS_DISABLED;
    // A disabled pane keeps its text but shows none, and GetPaneText reports it as empty too.
    label->setText(off ? QString() : QString::fromStdString(pane.text));
    // No-border wins over pop-out; every other style gets the sunken panel.
    label->setFrameStyle((pane.style & SBPS_NOBORDERS) ? QFrame::NoFrame
                         : (pane.style & SBPS_POPOUT) ? (QFrame::Panel | QFrame::Raised)
                                                      : (QFrame::Panel | QFrame::Sunken));
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= int(m_panes.size())) return;
    Pane& p = m_panes[size_t(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    ShowPane(p);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    id = style = 0;
    width = 0;
    if (index < 0 || index >= int(m_panes.size())) return;
    const Pane& p = m_panes[size_t(index)];
    id = p.id, style = p.style, width = p.width;
}

bool CStatusBar::SetPaneText(int index, const std::string& text, bool update) {
    if (index < 0 || index >= int(m_panes.size())) return false;
    Pane& p = m_panes[size_t(index)];
    p.text = text;
    ShowPane(p);
    // repaint draws the label at once instead of at the next pass of the event loop.
    if (update && p.label) p.label->repaint();
    return true;
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= int(m_panes.size())) return {};
    const Pane& p = m_panes[size_t(index)];
    return (p.style & SBPS_DISABLED) ? std::string() : p.text;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id) return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < int(m_panes.size()) ? m_panes[size_t(index)].id : 0;
}

void CStatusBar::UpdateIndicators() {
    for (Pane& p : m_panes) {
        if (p.id != ID_INDICATOR_NUM) continue;
        // The low bit of the key state is the toggle, set while Num Lock is on.
        const bool on = GetKeyState(VK_NUMLOCK) & 1;
        const UINT style = on ? (p.style & ~SBPS_DISABLED) : (p.style | SBPS_DISABLED);
        // ShowPane runs only when the style really changes, so the timer does not redo the label
        // four times a second.
        if (style != p.style) {
            p.style = style;
            ShowPane(p);
        }
    }
}

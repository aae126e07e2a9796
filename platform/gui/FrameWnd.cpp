#include "platform/gui/FrameWnd.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QUrl>
#include <map>

#include "platform/gui/ControlBar.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/LazyIconEngine.h"
#include "platform/gui/View.h"
#include "platform/gui/WinApp.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {

// The frame's window: the close box asks the frame, and dropped files go to it.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(CFrameWnd* frame) : frame_(frame) {}
    void Detach() { frame_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        // OnClose destroys the window when the document lets it go.
        if (frame_) frame_->OnClose();
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (acceptDrops() && e->mimeData()->hasUrls()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        if (!frame_ || !e->mimeData()->hasUrls()) return;
        for (const QUrl& url : e->mimeData()->urls()) {
            if (!url.isLocalFile()) continue;
            e->acceptProposedAction();
            // One document at a time: the first file dropped is the one opened.
            frame_->OnDropFiles(url.toLocalFile().toStdString());
            return;
        }
    }

private:
    CFrameWnd* frame_;
};

QKeySequence KeyOf(const AccelEntry& a) {
    int key = 0;
    const UINT vk = a.key;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) key = int(vk);
    else if (vk >= VK_F1 && vk < VK_F1 + 24) key = Qt::Key_F1 + int(vk - VK_F1);
    else {
        switch (vk) {
            case VK_BACK: key = Qt::Key_Backspace; break;
            case VK_DELETE: key = Qt::Key_Delete; break;
            case VK_INSERT: key = Qt::Key_Insert; break;
            case VK_RETURN: key = Qt::Key_Return; break;
            case VK_ESCAPE: key = Qt::Key_Escape; break;
            case VK_SPACE: key = Qt::Key_Space; break;
            case VK_TAB: key = Qt::Key_Tab; break;
            case VK_HOME: key = Qt::Key_Home; break;
            case VK_END: key = Qt::Key_End; break;
            case VK_PRIOR: key = Qt::Key_PageUp; break;
            case VK_NEXT: key = Qt::Key_PageDown; break;
            case VK_LEFT: key = Qt::Key_Left; break;
            case VK_RIGHT: key = Qt::Key_Right; break;
            case VK_UP: key = Qt::Key_Up; break;
            case VK_DOWN: key = Qt::Key_Down; break;
            default: return {};
        }
    }
    Qt::KeyboardModifiers mods;
    if (a.flags & FCONTROL) mods |= Qt::ControlModifier;
    if (a.flags & FSHIFT) mods |= Qt::ShiftModifier;
    if (a.flags & FALT) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

UINT VirtualKeyOf(Qt::Key key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + UINT(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Return: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        default: return 0;
    }
}

}  // namespace

struct CFrameWnd::Accel {
    QKeySequence keys;
    UINT command = 0;
    QAction* action = nullptr;
};

namespace {

// Accelerators are translated before the focused control sees the key: the focused line edit
// would otherwise claim Ctrl+C, Ctrl+V and the like for itself. Answering the shortcut-override
// query without accepting it lets the frame's action fire instead. The windows on the way from
// the focused one to the frame still see the key first, as they would before a translation.
class AccelFilter : public QObject {
public:
    explicit AccelFilter(CFrameWnd* frame) : frame_(frame) {}
    void SetKeys(std::vector<QKeySequence> keys) { keys_ = std::move(keys); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        QWidget* frameWidget = frame_->Widget();
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!frameWidget || !focus || focus->window() != frameWidget) return false;
        if (QApplication::activeModalWidget()) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(ke->keyCombination());
        bool match = false;
        for (const QKeySequence& k : keys_) match = match || k == pressed;
        if (!match) return false;
        // Offer the key to the windows between the focus and the frame.
        CWnd* from = nullptr;
        for (QWidget* w = focus; w && !from; w = w->parentWidget()) from = CWnd::FromWidget(w);
        MSG msg{from, WM_KEYDOWN, VirtualKeyOf(pressed[0].key()), 0};
        for (CWnd* w = from; w && w != frame_; w = w->GetParent()) {
            if (w->PreTranslateMessage(&msg)) {
                e->accept();  // no translation; the key goes to the focused window
                return true;
            }
        }
        return true;
    }

private:
    CFrameWnd* frame_;
    std::vector<QKeySequence> keys_;
};

// Cut, copy, paste, undo and the rest of the standard edit commands.
constexpr UINT kFirstEditCommand = 0xE120;
constexpr UINT kLastEditCommand = 0xE12F;

QMainWindow* MainOf(const CWnd* frame) { return qobject_cast<QMainWindow*>(frame->Widget()); }

// Windows of frames that were destroyed from inside their own events and await deletion.
std::map<const CFrameWnd*, QPointer<QWidget>>& Dying() {
    static std::map<const CFrameWnd*, QPointer<QWidget>> windows;
    return windows;
}

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    if (m_filter) qApp->removeEventFilter(m_filter.get());
    // The frame object goes from outside the window's events: a window still waiting for the
    // event loop goes with it now.
    if (auto it = Dying().find(this); it != Dying().end()) {
        delete it->second.data();
        Dying().erase(it);
    }
    if (auto* fw = dynamic_cast<FrameWidget*>(Widget())) fw->Detach();
    if (m_view && m_document) m_document->RemoveView(m_view.get());
    m_view.reset();
    if (IsWindow()) {
        QWidget* w = Detach();
        delete w;
    }
}

bool CFrameWnd::LoadFrame(UINT resourceId, CDocTemplate* docTemplate, CDocument* document) {
    if (IsWindow()) return false;
    m_template = docTemplate;
    m_document = document;
    CREATESTRUCT cs;
    cs.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    cs.name = docTemplate ? docTemplate->GetDocString(CDocument::windowTitle) : std::string();
    if (!PreCreateWindow(cs)) return false;
    m_title = cs.name;

    auto* window = new FrameWidget(this);
    window->setObjectName("mainframe");
    window->setWindowTitle(QString::fromStdString(m_title));
    const std::string icon = FindIconResource(resourceId);
    if (!icon.empty()) window->setWindowIcon(LazyIconEngine::Icon(QString::fromStdString(icon)));
    if (cs.cx > 0 && cs.cy > 0) window->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    Attach(window, 0);

    if (const auto* menu = FindMenuTemplate(resourceId)) {
        m_menu.LoadMenu(*menu, window, [this](UINT id) { RunCommand(id); });
        window->setMenuBar(m_menu.Bar());
    }
    LoadAccelTable(resourceId);

    if (OnCreate() == -1) {
        window->Detach();
        DestroyWindow();
        return false;
    }
    return true;
}

int CFrameWnd::OnCreate() {
    if (!m_template || !m_document || m_view) return 0;
    // The view of the document this frame is made for.
    std::unique_ptr<CView> view = m_template->m_makeView ? m_template->m_makeView() : nullptr;
    if (!view) return -1;
    if (!view->CreateView(this, m_document, AFX_IDW_PANE_FIRST)) return -1;
    m_view = std::move(view);
    return 0;
}

bool CFrameWnd::DestroyWindow() {
    QWidget* w = Widget();
    if (!w) return false;
    if (auto* fw = dynamic_cast<FrameWidget*>(w)) fw->Detach();
    if (m_filter) {
        qApp->removeEventFilter(m_filter.get());
        m_filter.reset();
    }
    const bool wasMain = AfxGetMainWnd() == this;
    // The frame usually goes from inside one of its own events (the close box, File > Exit in
    // its menu): its window is hidden now and deleted once control is back in the event loop.
    OnDestroy();
    Detach();
    w->hide();
    w->deleteLater();
    Dying()[this] = w;
    if (wasMain) {
        if (CWinApp* app = AfxGetApp()) app->OnMainWindowDestroyed();
    }
    return true;
}

void CFrameWnd::OnClose() {
    CommitPendingEdit();
    if (m_document && !m_document->SaveModified()) return;
    DestroyWindow();
}

void CFrameWnd::CommitPendingEdit() {
    QWidget* window = Widget();
    // The window's focus child, also while another application is active (a drop).
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus || focus == window) return;
    CWnd* wnd = nullptr;
    for (QWidget* w = focus; w && w != window && !wnd; w = w->parentWidget())
        wnd = CWnd::FromWidget(w);
    CWnd* owner = wnd ? wnd->GetOwner() : nullptr;
    QPointer<QWidget> edited(focus);
    // The field stores its edit when it loses the focus: tell it so through the same events a
    // click elsewhere would send. Moving the real focus would not do where the window is not
    // the active one, and would leave the field without it where the edit goes on.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(focus, &out);
    if (edited && edited->isVisible() && edited->isEnabled()) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(edited, &in);
    } else if (owner && owner->IsWindow()) {
        // An in-place editor closes as it stores; the window it edits for takes the focus,
        // as after Enter.
        owner->SetFocus();
    }
}

void CFrameWnd::SetActiveView(CView* view) {
    // One view per frame: nothing to switch between.
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
    std::string title = m_title;
    if (addToTitle && m_document && !m_document->GetTitle().empty())
        title = m_document->GetTitle() + (title.empty() ? "" : " - " + title);
    CWnd::SetWindowText(title);
}

void CFrameWnd::DrawMenuBar() {
    if (QMenuBar* bar = m_menu.Bar()) bar->update();
}

bool CFrameWnd::LoadAccelTable(UINT resourceId) {
    QMainWindow* window = MainOf(this);
    const auto* table = FindAccelTable(resourceId);
    if (!window || !table) return false;
    for (auto& a : m_accels) delete a->action;
    m_accels.clear();
    std::vector<QKeySequence> keys;
    for (const AccelEntry& entry : *table) {
        auto accel = std::make_unique<Accel>();
        accel->keys = KeyOf(entry);
        accel->command = entry.command;
        if (accel->keys.isEmpty()) continue;
        auto* action = new QAction(window);
        action->setShortcut(accel->keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const UINT command = entry.command;
        QObject::connect(action, &QAction::triggered, window, [this, command] { RunCommand(command); });
        window->addAction(action);
        accel->action = action;
        keys.push_back(accel->keys);
        m_accels.push_back(std::move(accel));
    }
    if (m_filter) qApp->removeEventFilter(m_filter.get());
    auto filter = std::make_unique<AccelFilter>(this);
    filter->SetKeys(std::move(keys));
    qApp->installEventFilter(filter.get());
    m_filter = std::move(filter);
    return true;
}

bool CFrameWnd::RunCommand(UINT id) {
    // The standard edit commands act on the focused field itself, edit and all.
    if (id < kFirstEditCommand || id > kLastEditCommand) CommitPendingEdit();
    return RouteCommand(id);
}

bool CFrameWnd::RouteCommand(UINT id) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id)) return true;
    if (CDocument* doc = GetActiveDocument()) {
        const std::string before = doc->GetPathName();
        const unsigned saves = doc->GetSaveCount();
        // Save and Save As reach the document's own command map like every other command,
        // so a document that asks before it saves is asked.
        if (doc->OnCmdMsg(id)) {
            if (doc->GetSaveCount() != saves) {
                if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(doc->GetPathName());
            }
            if (doc->GetPathName() != before) OnUpdateFrameTitle(true);
            return true;
        }
    }
    if (OnCmdMsg(id)) return true;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id)) return true;
    // The edit commands nobody answers take the standard route to the focused edit field.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit && edit->window() == Widget()) {
        switch (id) {
            case ID_EDIT_COPY: edit->copy(); return true;
            case ID_EDIT_CUT: if (!edit->isReadOnly()) edit->cut(); return true;
            case ID_EDIT_PASTE: if (!edit->isReadOnly()) edit->paste(); return true;
            case ID_EDIT_UNDO: if (!edit->isReadOnly()) edit->undo(); return true;
            case ID_EDIT_REDO: if (!edit->isReadOnly()) edit->redo(); return true;
            case ID_EDIT_SELECT_ALL: edit->selectAll(); return true;
            case ID_EDIT_CLEAR: if (!edit->isReadOnly()) edit->del(); return true;
            default: break;
        }
    }
    return false;
}

bool CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code != 0) return m_commands.Dispatch(id, code);
    // A control's click names the control; a command from the menu or an accelerator does not.
    return lParam == 0 ? RunCommand(id) : RouteCommand(id);
}

bool CFrameWnd::OnCmdMsg(UINT id) { return m_commands.Dispatch(id); }

bool CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW))
        return OnToolTipText(0, header, result);
    return CWnd::OnNotify(wParam, lParam, result);
}

bool CFrameWnd::OnToolTipText(UINT, NMHDR* nmhdr, LRESULT* result) {
    // No built-in tooltip texts: a frame that wants them answers this request itself.
    if (nmhdr->code == TTN_NEEDTEXTA) reinterpret_cast<TOOLTIPTEXTA*>(nmhdr)->szText[0] = 0;
    else reinterpret_cast<TOOLTIPTEXTW*>(nmhdr)->szText[0] = 0;
    if (result) *result = 0;
    return true;
}

void CFrameWnd::EnableDocking(DWORD dockStyle) { m_dockStyle = dockStyle; }

void CFrameWnd::DockControlBar(CControlBar* bar) {
    QMainWindow* window = MainOf(this);
    auto* toolbar = bar ? qobject_cast<QToolBar*>(bar->Widget()) : nullptr;
    if (!window || !toolbar) return;
    Qt::ToolBarAreas areas;
    const DWORD allowed = m_dockStyle & bar->GetDockStyle();
    if (allowed & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (allowed & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (allowed & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (allowed & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    toolbar->setAllowedAreas(areas ? areas : Qt::TopToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, toolbar);
}

void CFrameWnd::RecalcLayout() {
    if (QMainWindow* window = MainOf(this)) {
        if (window->layout()) window->layout()->activate();
    }
}

void CFrameWnd::DragAcceptFiles(bool accept) {
    if (QWidget* w = Widget()) w->setAcceptDrops(accept);
}

void CFrameWnd::OnDropFiles(const std::string& path) {
    CommitPendingEdit();
    // Bring the window forward first, so any question about the current document is seen.
    if (QWidget* w = Widget()) {
        w->raise();
        w->activateWindow();
    }
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
}

void CFrameWnd::SetWindowPos(int x, int y, int cx, int cy) {
    QWidget* w = Widget();
    if (!w) return;
    // The size is the whole window's; the frame decorations are not ours to measure before the
    // window is shown, so the client area takes the size and the position places the frame.
    w->resize(cx, cy);
    w->move(x, y);
}

void CFrameWnd::CenterWindow() {
    QWidget* w = Widget();
    if (!w) return;
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = w->frameGeometry().size();
    w->move(area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    QWidget* w = Widget();
    if (!w) return;
    ShowWindow(cmdShow < 0 ? SW_SHOW : cmdShow);
    w->raise();
    w->activateWindow();
}

CFrameWnd* CFrameWnd::FromChild(CWnd* wnd) {
    for (CWnd* w = wnd; w; w = w->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(w)) return frame;
    return nullptr;
}

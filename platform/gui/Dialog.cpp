/*
 * Runs dialogs built from a template. Build creates a DialogWidget, sizes it from the template's
 * dialog units and creates its controls; Teardown detaches and deletes it. DoModal builds and runs
 * OnInitDialog, enters the Qt modal loop unless EndDialog was already called, then tears the
 * window down before returning. Create builds and initialises without showing. Esc, the close box
 * and Enter reach OnCommand as IDCANCEL or IDOK clicks, which lead to OnOK (validate through
 * UpdateData, then EndDialog) or OnCancel.
 */
#include "platform/gui/Dialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/gui/Button.h"
#include "platform/gui/DialogBuilder.h"
#include "platform/gui/WinApp.h"
#include "res/ResourceData.h"

namespace {

// The window behind a CDialog: Esc, the close box and Enter become the commands the dialog's
// object answers, as they would in a native dialog.
class DialogWidget : public QDialog {
public:
    DialogWidget(QWidget* parent, CDialog* owner) : QDialog(parent), owner_(owner) {}
    // Called by Teardown before the widget is deleted, so late reject or key events no longer
    // reach the CDialog.
    void Detach() { owner_ = nullptr; }

    // While attached, Esc and the close box become an IDCANCEL click sent to the owner, so
    // OnCancel or a command table entry decides whether the dialog closes.
    void reject() override {
        if (owner_) owner_->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        else QDialog::reject();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Only a bare Enter counts. The keypad modifier is masked out so keypad Enter acts like
        // Return, while a combination such as Shift+Enter goes to the default handling.
        if (owner_ && enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // With no default button the key still means OK.
            bool hasDefault = false;
            for (QPushButton* b : findChildren<QPushButton*>())
                hasDefault = hasDefault || (b->isDefault() && b->isVisible());
            // With a visible default button, QDialog's handler presses it, and that button's click
            // notification reaches OnCommand instead.
            if (!hasDefault) {
                owner_->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
        }
        QDialog::keyPressEvent(e);
    }

private:
    CDialog* owner_;
};

// The Qt owner is the parent's top-level window, else the main window's top-level window, else
// none.
QWidget* OwnerWidget(CWnd* parent) {
    if (parent && parent->Widget()) return parent->Widget()->window();
    if (CWnd* main = AfxGetMainWnd(); main && main->Widget()) return main->Widget()->window();
    return nullptr;
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::~CDialog() { Teardown(); }

bool CDialog::Build(CWnd* parent) {
    const DialogTemplate* t = FindDialogTemplate(m_templateId);
    if (!t) return false;
    // The widget's owner is this object, so its Esc and Enter handling becomes messages to this
    // dialog.
    auto* w = new DialogWidget(OwnerWidget(parent), this);
    w->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    w->setWindowTitle(QString::fromStdString(t->caption));
    w->setFont(dlgbuild::DialogFont(*t));
    // The size is fixed at the template extent converted to pixels; for example, at 96 DPI a cx of
    // 200 dialog units becomes 300 pixels.
    w->setFixedSize(dlgbuild::ToPixelsX(t->cx), dlgbuild::ToPixelsY(t->cy));
    Attach(w, 0);
    // If any template control cannot be created, the half-built window is torn down and Build
    // fails.
    if (!dlgbuild::CreateTemplateControls(*t, this)) {
        Teardown();
        return false;
    }
    return true;
}

// Stops the widget forwarding to its owner, runs OnDestroy while the window is still attached,
// detaches it, and only then deletes it.
void CDialog::Teardown() {
    // Returning early when nothing is attached lets the destructor call this after DoModal has
    // already torn down.
    if (!IsWindow()) return;
    QWidget* w = Widget();
    if (auto* dw = dynamic_cast<DialogWidget*>(w)) dw->Detach();
    OnDestroy();
    Detach();
    delete w;
}

int CDialog::DoModal() {
    m_modal = true;
    m_ended = false;
    // The result if the loop ends without EndDialog setting one.
    m_result = IDCANCEL;
    if (!Build(m_pParentWnd)) {
        m_modal = false;
        return -1;
    }
    // Guarded pointer, because the widget may be destroyed during OnInitDialog; it then reads as
    // null and the loop is skipped.
    QPointer<QWidget> w = Widget();
    w->setWindowModality(Qt::ApplicationModal);
    OnInitDialog();
    // If OnInitDialog already called EndDialog, the loop is skipped and the value EndDialog stored
    // is returned.
    if (!m_ended && w) {
        auto* dw = static_cast<QDialog*>(w.data());
        const int code = dw->exec();
        // A value from EndDialog wins over exec's code, so EndDialog(42) makes DoModal return 42.
        // Exec's code only maps other closes onto IDOK or IDCANCEL.
        if (!m_ended) m_result = code == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    Teardown();
    m_modal = false;
    return m_result;
}

bool CDialog::Create(CWnd* parent) {
    if (parent) m_pParentWnd = parent;
    if (!Build(m_pParentWnd)) return false;
    OnInitDialog();
    return true;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    // A modal dialog ends exec with the result. A modeless one is only hidden and stays until
    // Teardown.
    if (auto* dw = qobject_cast<QDialog*>(Widget())) {
        if (m_modal) dw->done(result);
        else dw->hide();
    }
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // A failed exchange leaves the dialog open, with focus on the control that failed.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    return RunDataExchange([&] { DoDataExchange(&dx); });
}

bool CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // The command table is asked first, so an entry for IDOK or IDCANCEL replaces the default
    // handling below.
    if (m_commands.Dispatch(id, code)) return true;
    if (code == BN_CLICKED) {
        if (id == IDOK) {
            // A disabled OK button cannot be pressed; neither can Enter press it then.
            CWnd* ok = GetDlgItem(IDOK);
            if (!ok || ok->IsWindowEnabled()) OnOK();
            return true;
        }
        if (id == IDCANCEL) {
            OnCancel();
            return true;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CDialog::SetDlgItemText(UINT id, const std::string& text) {
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

std::string CDialog::GetDlgItemText(UINT id) const {
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

void CDialog::CheckDlgButton(UINT id, UINT check) {
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(id))) b->SetCheck(int(check));
}

UINT CDialog::IsDlgButtonChecked(UINT id) const {
    auto* b = dynamic_cast<CButton*>(GetDlgItem(id));
    return b ? UINT(b->GetCheck()) : 0;
}

void CDialog::CheckRadioButton(UINT firstId, UINT lastId, UINT checkId) {
    // Clears every id in the inclusive range except checkId; ids that are not CButton objects are
    // skipped.
    for (UINT id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? 1 : 0);
}

int CDialog::GetCheckedRadioButton(UINT firstId, UINT lastId) const {
    // Returns the lowest checked id in the range.
    for (UINT id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id)) return int(id);
    return 0;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) control->SetFocus();
}

void CDialog::NextDlgCtrl() {
    if (QWidget* w = QApplication::focusWidget()) w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() {
    if (QWidget* w = QApplication::focusWidget())
        w->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

void CDialog::CenterWindow(CWnd* alternateOwner) {
    QWidget* w = Widget();
    if (!w) return;
    // Centres over the top-level window of alternateOwner if one is given, else over the parent
    // widget, else within the screen's available area.
    QWidget* owner = alternateOwner && alternateOwner->Widget() ? alternateOwner->Widget()->window()
                                                                : w->parentWidget();
    QRect area;
    if (owner) area = owner->frameGeometry();
    else if (QScreen* s = w->screen()) area = s->availableGeometry();
    // Example: an area centred at (500,400) and a 300x200 widget whose own centre is (149,99)
    // place its top-left corner at (351,301).
    if (area.isValid()) w->move(area.center() - w->rect().center());
}

void CDialog::BringWindowToTop() {
    QWidget* w = Widget();
    if (!w) return;
    // Shows the window first, since a dialog from Create is not shown, then raises and activates
    // it.
    w->show();
    w->raise();
    w->activateWindow();
}

void CDialog::MapDialogRect(CRect* rect) const {
    // Converts both corners instead of the size, so rounding matches controls placed by ToPixels;
    // a null rect is ignored.
    if (rect) *rect = dlgbuild::ToPixels(rect->left, rect->top, rect->Width(), rect->Height());
}

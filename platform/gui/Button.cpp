/*
 * Maps native-style button calls onto the Qt widget behind the window, whose actual kind is found
 * with qobject_cast: push button, check box, radio button or group box. A widget of none of these
 * kinds ignores check calls and reads as a push button.
 */
#include "platform/gui/Button.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/gui/DialogBuilder.h"

bool CButton::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                     UINT id) {
    if (!parent || !parent->Widget()) return false;
    QWidget* w = dlgbuild::CreateNativeControl(kClassButton, text, style | WS_CHILD, rect,
                                               parent->Widget(), id);
    if (!w) return false;
    Attach(w, id);
    return true;
}

int CButton::GetCheck() const {
    auto* b = qobject_cast<QAbstractButton*>(Widget());
    // Push buttons, and widgets that are not buttons at all, always read as unchecked.
    if (!b || qobject_cast<QPushButton*>(b)) return BST_UNCHECKED;
    // Only a check box can be partly checked; it then reads as BST_INDETERMINATE.
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
        return BST_INDETERMINATE;
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    auto* b = qobject_cast<QAbstractButton*>(Widget());
    if (!b || qobject_cast<QPushButton*>(b)) return;
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        // Any other nonzero value checks the box, so 1 and 5 both mean Qt::Checked.
        box->setCheckState(check == BST_INDETERMINATE ? Qt::PartiallyChecked
                           : check ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // A radio group lets no button be unchecked while it is exclusive; the program may uncheck
    // one directly, as the native control allows.
    QButtonGroup* group = b->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive && !check) group->setExclusive(false);
    b->setChecked(check != BST_UNCHECKED);
    // Exclusivity is restored at once, so later clicks in the group still act as a radio group.
    if (exclusive && !check) group->setExclusive(true);
}

UINT CButton::GetButtonStyle() const {
    QWidget* w = Widget();
    if (auto* p = qobject_cast<QPushButton*>(w)) return p->isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (qobject_cast<QCheckBox*>(w)) return BS_AUTOCHECKBOX;
    if (qobject_cast<QRadioButton*>(w)) return BS_AUTORADIOBUTTON;
    if (qobject_cast<QGroupBox*>(w)) return BS_GROUPBOX;
    return BS_PUSHBUTTON;
}

void CButton::SetButtonStyle(UINT style, bool redraw) {
    if (auto* p = qobject_cast<QPushButton*>(Widget())) p->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

void CButton::SetWindowText(const std::string& text) {
    const QString t = QString::fromStdString(text);
    // QGroupBox is not a QAbstractButton, so it gets its title set here; a widget of neither kind
    // falls back to the window text.
    if (auto* box = qobject_cast<QGroupBox*>(Widget())) box->setTitle(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(Widget())) b->setText(t);
    else CWnd::SetWindowText(text);
}

std::string CButton::GetWindowText() const {
    if (auto* box = qobject_cast<QGroupBox*>(Widget())) return box->title().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(Widget())) return b->text().toStdString();
    return CWnd::GetWindowText();
}

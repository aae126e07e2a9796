/*
 * Implements the exchange steps declared with CDataExchange. Each DDX_ function finds its control
 * through PrepareCtrl. It then reads the control into the caller's variable when
 * m_bSaveAndValidate is set, and otherwise writes the variable into the control. PrepareCtrl
 * records the control it returned, so Fail can move focus there before throwing
 * DataExchangeFailure, which RunDataExchange catches. Check boxes and radio buttons are reached
 * through a bound CButton when one exists, and otherwise through the underlying Qt button;
 * drop-down lists must be CComboBox objects or the exchange fails.
 */
#include "platform/gui/DataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Wnd.h"

// A null dialog or an unknown id fails before m_last is updated, so Fail focuses the control
// prepared before this one, if any.
CWnd* CDataExchange::PrepareCtrl(UINT id) {
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!control) Fail();
    m_last = control;
    return control;
}

// Focus moves only in the reading direction. In both directions the throw unwinds to
// RunDataExchange, which returns false.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_last) m_last->SetFocus();
    throw DataExchangeFailure{};
}

// An already bound object is left alone, so calling this on every exchange binds only on the
// first; a failed subclass fails the whole exchange.
void DDX_Control(CDataExchange* dx, UINT id, CWnd& control) {
    if (control.IsWindow()) return;
    if (!dx->m_pDlgWnd || !control.SubclassDlgItem(id, dx->m_pDlgWnd)) dx->Fail();
}

namespace {

QAbstractButton* ButtonOf(CWnd* w) { return qobject_cast<QAbstractButton*>(w->Widget()); }

// Reads and sets a check box through whatever object stands for it.
int GetCheckOf(CWnd* w) {
    // A bound CButton reports its own state, which may be 2 for indeterminate. A plain Qt button
    // reports only 0 or 1, and a window that is neither reads as 0.
    if (auto* b = dynamic_cast<CButton*>(w)) return b->GetCheck();
    auto* qb = ButtonOf(w);
    return qb && qb->isChecked() ? 1 : 0;
}
void SetCheckOf(CWnd* w, int check) {
    if (auto* b = dynamic_cast<CButton*>(w)) return b->SetCheck(check);
    if (auto* qb = ButtonOf(w)) qb->setChecked(check != 0);
}

}  // namespace

void DDX_Check(CDataExchange* dx, UINT id, int& value) {
    CWnd* w = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) value = GetCheckOf(w);
    else SetCheckOf(w, value);
}

// Goes through the int version, so any nonzero state, including indeterminate 2, reads back as
// true.
void DDX_Check(CDataExchange* dx, UINT id, bool& value) {
    int v = value ? 1 : 0;
    DDX_Check(dx, id, v);
    value = v != 0;
}

// The group is the QButtonGroup the first button joined when the dialog was built, and indexes
// follow that group's button list. A button outside any group is a group of one.
void DDX_Radio(CDataExchange* dx, UINT id, int& value) {
    CWnd* first = dx->PrepareCtrl(id);
    QAbstractButton* firstButton = ButtonOf(first);
    if (!firstButton) dx->Fail();
    QList<QAbstractButton*> buttons;
    if (QButtonGroup* group = firstButton->group()) buttons = group->buttons();
    else buttons = {firstButton};
    if (dx->m_bSaveAndValidate) {
        // Example: in a group of three with the second button checked, value becomes 1; with none
        // checked it stays -1.
        value = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) {
                value = i;
                break;
            }
        return;
    }
    // Checks the button at value and clears the rest, so a value outside 0..size-1 clears all.
    // Buttons with no CWnd object are skipped.
    for (int i = 0; i < buttons.size(); ++i) {
        CWnd* w = CWnd::FromWidget(buttons[i]);
        if (w) SetCheckOf(w, i == value ? 1 : 0);
    }
}

namespace {
// Fails the exchange when the control exists but is not a CComboBox.
CComboBox* ComboOf(CDataExchange* dx, UINT id) {
    auto* combo = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
    if (!combo) dx->Fail();
    return combo;
}
}  // namespace

void DDX_CBIndex(CDataExchange* dx, UINT id, int& index) {
    CComboBox* combo = ComboOf(dx, id);
    if (dx->m_bSaveAndValidate) index = combo->GetCurSel();
    else combo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* dx, UINT id, std::string& value) {
    CComboBox* combo = ComboOf(dx, id);
    if (dx->m_bSaveAndValidate) {
        value = combo->GetLBText(combo->GetCurSel());
    } else if (combo->SelectString(-1, value) == CB_ERR) {
        combo->SetCurSel(-1);
    }
}

void DDX_CBStringExact(CDataExchange* dx, UINT id, std::string& value) {
    CComboBox* combo = ComboOf(dx, id);
    if (dx->m_bSaveAndValidate) {
        value = combo->GetLBText(combo->GetCurSel());
    } else {
        combo->SetCurSel(combo->FindStringExact(-1, value));
    }
}

void DDX_Text(CDataExchange* dx, UINT id, std::string& value) {
    CWnd* w = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) value = w->GetWindowText();
    else w->SetWindowText(value);
}

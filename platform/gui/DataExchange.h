#pragma once
// Dialog data exchange: moves values between a dialog's (or form's) members and its controls.
// With m_bSaveAndValidate the controls are read into the members, else the members are shown.
#include <string>

#include "platform/core/WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control with that id; a missing control is a fault of the program and fails the
    // exchange.
    CWnd* PrepareCtrl(UINT id);
    // Ends the exchange as failed (UpdateData then returns false), with the focus on the control
    // prepared last.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    CWnd* m_last = nullptr;
};

// Runs exchange inside the failure guard; false when it failed.
template <typename F>
bool RunDataExchange(F&& exchange);

// Binds the object to the control with that id (once; later exchanges leave it bound).
void DDX_Control(CDataExchange* dx, UINT id, CWnd& control);
// A check box's state: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, UINT id, int& value);
void DDX_Check(CDataExchange* dx, UINT id, bool& value);
// The checked button of the radio group that starts at id: its index in the group, -1 none.
void DDX_Radio(CDataExchange* dx, UINT id, int& value);
// A drop-down list's selection index, -1 none.
void DDX_CBIndex(CDataExchange* dx, UINT id, int& index);
// A drop-down list's selected text; showing selects the first entry beginning with the value.
void DDX_CBString(CDataExchange* dx, UINT id, std::string& value);
// A drop-down list's selected text; showing selects the entry equal to the value.
void DDX_CBStringExact(CDataExchange* dx, UINT id, std::string& value);
// The text of an edit field or static text.
void DDX_Text(CDataExchange* dx, UINT id, std::string& value);

// Implementation detail of RunDataExchange.
struct DataExchangeFailure {};
template <typename F>
bool RunDataExchange(F&& exchange) {
    try {
        exchange();
    } catch (const DataExchangeFailure&) {
        return false;
    }
    return true;
}

/*
 * Dialog for choosing the serial port number kept under setup/com in the settings file. On opening
 * it closes the application's port and probes the port of each numbered button: ports that open
 * stay enabled, the rest are disabled with the open failure as tooltip. OK stores the first
 * checked number only when it differs from the setting, then refreshes the main frame's port pane;
 * the search box writes setup/searchcom at once on each click.
 */
#include "link/PortDlg.h"

#include <string>

#include "app/AppPaths.h"
#include "app/HelpTopic.h"
#include "app/RadvexApp.h"
#include "frame/MainFrame.h"
#include "lang/TranslateWindow.h"
#include "link/ComPort.h"
#include "platform/core/Profile.h"
#include "platform/gui/Button.h"
#include "platform/gui/ToolTip.h"
#include "res/Resource.h"

namespace {

constexpr int kBaudRate = 9600;

// Port n maps to IDC_COM1 + n - 1, so the buttons' ids must be consecutive, port 1 on IDC_COM1.
UINT ButtonId(int port) { return IDC_COM1 + UINT(port) - 1; }

int ConfiguredPort() {
    // Port 1 when the setting is missing.
    return platform::GetPrivateProfileInt("setup", "com", 1, GetSettingPath());
}

CComPort* AppPort() {
    CRadvexApp* app = GetRadvexApp();
    return app ? &app->GetComPort() : nullptr;
}

}  // namespace

CPortDlg::CPortDlg(CWnd* parent) : CDialog(IDD_PORT, parent) {
    m_commands.On(IDC_SEARCHCOM, BN_CLICKED, [this] { OnSearchClicked(); });
}

bool CPortDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_PORT);

    const int com = ConfiguredPort();
    CComPort* port = AppPort();
    // The probes below reuse the application's port object, so it is closed before any of them.
    if (port) port->Close();
    for (int i = 1; i <= kButtonPorts; ++i) {
        auto* button = dynamic_cast<CButton*>(GetDlgItem(ButtonId(i)));
        if (!button) continue;
        if (i == com) button->SetCheck(BST_CHECKED);
        // The tooltip tells which device the number stands for, or why it cannot be used.
        std::string tip = CComPort::DevicePathOf(i);
        if (port && port->Open(i, kBaudRate)) {
            port->Close();
            button->SetCheck(i == com ? BST_CHECKED : BST_UNCHECKED);
        } else {
            // A configured port that is missing stays checked, so the user sees what is set.
            button->EnableWindow(false);
            if (port) tip = port->GetOpenFailure();
        }
        platform::SetToolTip(button, tip);
    }

    const int search = platform::GetPrivateProfileInt("setup", "searchcom", 1, GetSettingPath());
    if (CWnd* box = GetDlgItem(IDC_SEARCHCOM)) {
        CheckDlgButton(IDC_SEARCHCOM, search != 0 ? BST_CHECKED : BST_UNCHECKED);
        box->ShowWindow(SW_SHOW);
    }
    return true;
}

void CPortDlg::OnOK() {
    int chosen = 0;
    // Stops at the first checked button; with none checked, chosen stays 0 and the setting is left
    // as it is.
    for (int i = 1; i <= kButtonPorts && chosen == 0; ++i)
        if (IsDlgButtonChecked(ButtonId(i)) == BST_CHECKED) chosen = i;
    if (chosen != 0 && chosen != ConfiguredPort()) {
        // The application's port is closed before the stored number changes.
        if (CComPort* port = AppPort()) port->Close();
        WriteSetting("setup", "com", std::to_string(chosen));
    }
    // Refreshed from the stored setting, so the pane shows the old number when nothing new was
    // chosen.
    if (CMainFrame* frame = GetMainFrame()) frame->ShowPortPane(ConfiguredPort());
    EndDialog(IDOK);
}

void CPortDlg::OnSearchClicked() {
    const bool on = IsDlgButtonChecked(IDC_SEARCHCOM) == BST_CHECKED;
    // Written on each click, so the choice is stored without pressing OK.
    WriteSetting("setup", "searchcom", on ? "1" : "0");
}

bool CPortDlg::PreTranslateMessage(MSG* msg) {
    // F1 opens this dialog's help page and the key goes no further.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        ShowHelpTopic("ports.html");
        return true;
    }
    return CDialog::PreTranslateMessage(msg);
}

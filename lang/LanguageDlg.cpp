#include "lang/LanguageDlg.h"

#include <strings.h>

#include "app/AppPaths.h"
#include "app/RadvexApp.h"
#include "lang/LangString.h"
#include "lang/TranslateWindow.h"
#include "platform/core/Profile.h"
#include "res/Resource.h"

CLanguageDlg::CLanguageDlg(CWnd* parent) : CDialog(IDD_LANGUAGE, parent) {}

void CLanguageDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LANGUAGE, m_list);
}

bool CLanguageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_LANGUAGE);
    const std::string active = GetLanguagePath();
    for (const LanguageFile& file : EnumLanguages()) {
        if (file.display.empty()) continue;
        const int index = m_list.AddString(file.display);
        if (::strcasecmp(file.path.c_str(), active.c_str()) == 0) m_list.SetCurSel(index);
    }
    return true;
}

void CLanguageDlg::OnOK() {
    // The list keeps only names: the file is found again by its display name, the first in
    // directory order. With nothing selected, nothing is chosen.
    const int selected = m_list.GetCurSel();
    if (selected != CB_ERR) {
        const std::string name = m_list.GetLBText(selected);
        for (const LanguageFile& file : EnumLanguages()) {
            if (file.display.empty() || file.display != name) continue;
            WriteSetting("setup", "language", file.title);
            SetLanguagePath(file.path);
            break;
        }
    }
    // The window re-labels itself while this dialog is still open.
    if (CRadvexApp* app = GetRadvexApp()) app->RefreshAll();
    CDialog::OnOK();
}

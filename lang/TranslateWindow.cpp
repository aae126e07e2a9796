/*
 * Re-labels the open interface from the active language file. TranslateWindow takes captions and
 * child texts from section Resource. TranslateMenu rewrites the main menu from section String
 * through two tables, and reads entries flagged as added with a fallback to english.lang.
 * TranslateToolkit gives the toolkit a locale named by the file. Each lookup reads the file at the
 * call, so calling these again after the language path changes re-labels everything.
 */
#include "lang/TranslateWindow.h"

#include <QWidget>
#include <string>

#include "lang/LangString.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/ToolkitLanguage.h"
#include "platform/gui/WinApp.h"
#include "res/Resource.h"

void TranslateWindow(CWnd* window, UINT id) {
    if (!window || !window->Widget()) return;
    const std::string caption = LangResource(id);
    if (!caption.empty()) window->SetWindowText(caption);
    // Qt keeps a widget's children in creation order, which is the template's order.
    for (QObject* child : window->Widget()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        CWnd* control = w ? CWnd::FromWidget(w) : nullptr;
        // Children with no CWnd behind them are skipped, and so are separate windows parented
        // here, which keep their own texts.
        if (!control || w->isWindow()) continue;
        // An empty result, from a missing key or an empty value, leaves the control's text as it
        // is.
        const std::string text = LangResource(control->GetDlgCtrlID());
        if (!text.empty()) control->SetWindowText(text);
    }
}

namespace {

// A command item: its key in section String and its command id. Added marks a key that older
// language files may lack.
struct MenuKey {
    const char* key;
    UINT id;
    bool added = false;
};

struct TopLevelKey {
    const char* key;
    bool added;  // a Radvex menu: a language file made before it may lack the key
};
// The index in this table is the popup's position on the menu bar, so the order must match the
// menu's.
constexpr TopLevelKey kTopLevel[] = {{"Menu_File", false},    {"Menu_Edit", true},
                                     {"Menu_Program", false}, {"Menu_Setting", false},
                                     {"Menu_Help", false}};

constexpr MenuKey kCommands[] = {
    {"Menu_File_New", ID_FILE_NEW},
    {"Menu_File_Open", ID_FILE_OPEN},
    {"Menu_File_Save", ID_FILE_SAVE},
    {"Menu_File_Save_As", ID_FILE_SAVE_AS},
    {"Menu_File_Print", ID_FILE_PRINT},
    {"Menu_File_Print_Preview", ID_FILE_PRINT_PREVIEW},
    {"Menu_File_Print_Setup", ID_FILE_PRINT_SETUP},
    {"Menu_App_Exit", ID_APP_EXIT},
    {"Menu_Program_ReadData", ID_PROGRAM_READDATA},
    {"Menu_Program_WriteData", ID_PROGRAM_WRITEDATA},
    {"Menu_Setting_Port", ID_SETTING_PORT},
    {"Menu_Setting_Language", ID_SETTING_LANGUAGE},
    {"Menu_Help_Help", ID_HELP_HELP},
    {"Menu_App_About", ID_APP_ABOUT},
    {"Menu_File_Export_Channels", ID_FILE_EXPORT_CHANNELS, true},
    {"Menu_File_Import_Channels", ID_FILE_IMPORT_CHANNELS, true},
    {"Menu_Edit_Undo", ID_EDIT_UNDO, true},
    {"Menu_Edit_Redo", ID_EDIT_REDO, true},
    {"Menu_Edit_Cut", ID_EDIT_CUT, true},
    {"Menu_Edit_Copy", ID_EDIT_COPY, true},
    {"Menu_Edit_Paste", ID_EDIT_PASTE, true},
    {"Menu_Edit_Delete", ID_EDIT_CLEAR, true},
    {"Menu_Edit_Select_All", ID_EDIT_SELECT_ALL, true},
    {"Menu_File_OpenBackup", ID_FILE_OPEN_BACKUP, true},
    {"Menu_Setting_Backup", ID_SETTING_BACKUP, true},
    {"Menu_Setting_Verify", ID_SETTING_VERIFY, true},
    {"Menu_Program_Fleet", ID_PROGRAM_FLEET, true},
};

std::string MenuText(const char* key, bool added) {
    return added ? LangStringOrEnglish(key) : LangString(key);
}

}  // namespace

void TranslateMenu() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CMenu* menu = frame ? frame->GetMenu() : nullptr;
    if (!menu) return;
    for (UINT pos = 0; pos < std::size(kTopLevel); ++pos)
        menu->ModifyMenu(pos, MF_BYPOSITION | MF_STRING | MF_POPUP, 0,
                         MenuText(kTopLevel[pos].key, kTopLevel[pos].added));
    for (const MenuKey& item : kCommands)
        menu->ModifyMenu(item.id, MF_BYCOMMAND | MF_STRING, item.id,
                         MenuText(item.key, item.added));
    // Redraws the bar so the new top-level captions show at once.
    frame->DrawMenuBar();
}

void TranslateToolkit() {
    std::string locale = LangFrameworkText("IDS_QT_LOCALE");
    // English is the toolkit's own language: no catalogue to load.
    if (locale == "en" || locale.rfind("en_", 0) == 0) locale.clear();
    platform::SetToolkitLanguage(locale);
}

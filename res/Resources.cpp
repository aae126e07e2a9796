/*
 * Holds the main frame's menu, toolbar, accelerator table, strings and icon path, and the lookups
 * the windowing layer calls by resource id. Each table is a function-local static built on first
 * use, so every pointer a lookup returns stays valid until the program ends. Menu, toolbar,
 * accelerators and icon answer only to IDR_MAINFRAME. The dialog lookup dispatches to the template
 * functions in their own files. An unknown id gives null or an empty string.
 */
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {

// Built-in menu texts; the language file relabels every item at run time.
const std::vector<MenuItemTemplate>& MainMenu() {
    // Five popups in the {text, 0, 0, {children}} form, so IsPopup() holds for each, and every {}
    // child has id 0 and no children, so IsSeparator() holds for it. Text after the tab is only a
    // hint; the keys themselves live in MainAccelerators, so a hint changed here must change there
    // too. The grayed entry carries ID_FILE_MRU_FILE1, the first of the recent-file ids.
    static const std::vector<MenuItemTemplate> menu{
        {"文件(&F)", 0, 0,
         {
             {"新建(&N)\tCtrl+N", ID_FILE_NEW},
             {"打开(&O)...\tCtrl+O", ID_FILE_OPEN},
             {"打开备份(&B)...", ID_FILE_OPEN_BACKUP},
             {"保存(&S)\tCtrl+S", ID_FILE_SAVE},
             {"另存为(&A)...", ID_FILE_SAVE_AS},
             {},
             {"导出信道(&E)...", ID_FILE_EXPORT_CHANNELS},
             {"导入信道(&I)...", ID_FILE_IMPORT_CHANNELS},
             {},
             {"打印(&P)...\tCtrl+P", ID_FILE_PRINT},
             {"打印预览(&V)", ID_FILE_PRINT_PREVIEW},
             {"打印设置(&R)...", ID_FILE_PRINT_SETUP},
             {},
             {"最近文件", ID_FILE_MRU_FILE1, MF_GRAYED},
             {},
             {"退出(&X)", ID_APP_EXIT},
         }},
        {"编辑(&E)", 0, 0,
         {
             {"撤销(&U)\tCtrl+Z", ID_EDIT_UNDO},
             {"重做(&R)\tCtrl+Y", ID_EDIT_REDO},
             {},
             {"剪切(&T)\tCtrl+X", ID_EDIT_CUT},
             {"复制(&C)\tCtrl+Ins", ID_EDIT_COPY},
             {"粘贴(&P)\tCtrl+V", ID_EDIT_PASTE},
             {"删除(&D)\tDel", ID_EDIT_CLEAR},
             {},
             {"全选(&A)\tCtrl+A", ID_EDIT_SELECT_ALL},
         }},
        {"编程(&P)", 0, 0,
         {
             {"从对讲机读取数据(&R)", ID_PROGRAM_READDATA},
             {"写入数据到对讲机(&W)", ID_PROGRAM_WRITEDATA},
             {},
             {"批量写入多台对讲机(&S)...", ID_PROGRAM_FLEET},
         }},
        {"设置(&S)", 0, 0,
         {
             {"通信端口(&C)", ID_SETTING_PORT},
             {"语言(&L)", ID_SETTING_LANGUAGE},
             {},
             {"写入前备份对讲机(&B)", ID_SETTING_BACKUP},
             {"写入后校验对讲机(&H)", ID_SETTING_VERIFY},
         }},
        {"帮助(&H)", 0, 0,
         {
             {"帮助(&H)", ID_HELP_HELP},
             {"关于(&A)...", ID_APP_ABOUT},
         }},
    };
    return menu;
}

// Thirteen entries: nine command ids and four zeros, which the struct defines as separators.
const ToolbarTemplate& MainToolbar() {
    static const ToolbarTemplate toolbar{
        16, 15, ":/res/toolbar.png",
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_UNDO, ID_EDIT_REDO, 0,
         ID_PROGRAM_READDATA, ID_PROGRAM_WRITEDATA, 0,
         ID_FILE_PRINT, 0, ID_HELP_HELP}};
    return toolbar;
}

// Win32 virtual-key codes. Letter keys below use their uppercase character, which equals the
// virtual-key code for A to Z.
constexpr UINT kVkBack = 0x08, kVkDelete = 0x2E, kVkInsert = 0x2D, kVkF1 = 0x70,
               kVkF6 = 0x75;

const std::vector<AccelEntry>& MainAccelerators() {
    // Each entry ORs FVIRTKEY with its modifier bits; Ctrl+C, for example, is FVIRTKEY | FCONTROL
    // = 0x09. Ctrl+C opens the port setting here, so copy is only Ctrl+Ins, as the menu hint
    // shows. Several commands have two keys: paste has Ctrl+V and Shift+Ins, cut has Ctrl+X and
    // Shift+Del, undo has Ctrl+Z and Alt+Backspace.
    static const std::vector<AccelEntry> table{
        {FVIRTKEY | FCONTROL, 'C', ID_SETTING_PORT},
        {FVIRTKEY | FCONTROL, 'L', ID_SETTING_LANGUAGE},
        {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
        {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
        {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
        {FVIRTKEY | FCONTROL, 'R', ID_PROGRAM_READDATA},
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
        {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
        {FVIRTKEY | FALT, kVkBack, ID_EDIT_UNDO},
        {FVIRTKEY | FSHIFT, kVkDelete, ID_EDIT_CUT},
        {FVIRTKEY, kVkF6, ID_NEXT_PANE},
        {FVIRTKEY | FSHIFT, kVkF6, ID_PREV_PANE},
        {FVIRTKEY | FCONTROL, kVkInsert, ID_EDIT_COPY},
        {FVIRTKEY | FSHIFT, kVkInsert, ID_EDIT_PASTE},
        {FVIRTKEY | FCONTROL, 'W', ID_PROGRAM_WRITEDATA},
        {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
        {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
        // Radvex's own: with a text box focused they act on its text, otherwise on channels.
        {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
        {FVIRTKEY | FCONTROL | FSHIFT, 'Z', ID_EDIT_REDO},
        {FVIRTKEY | FCONTROL, 'A', ID_EDIT_SELECT_ALL},
        {FVIRTKEY, kVkDelete, ID_EDIT_CLEAR},
        // F1 opens the help window, as on every desktop.
        {FVIRTKEY, kVkF1, ID_HELP_HELP},
    };
    return table;
}

}  // namespace

// Only the six dialog ids here are known. Each case returns the address of a function-local
// static, so the pointer never dangles.
const DialogTemplate* FindDialogTemplate(UINT id) {
    switch (id) {
        case IDD_ABOUTBOX: return &AboutTemplate();
        case IDD_RADVEX_FORM: return &FormTemplate();
        case IDD_PORT: return &PortTemplate();
        case IDD_LANGUAGE: return &LanguageTemplate();
        case IDD_TRANSFER: return &TransferTemplate();
        case IDD_FLEET: return &FleetTemplate();
        default: return nullptr;
    }
}

const std::vector<MenuItemTemplate>* FindMenuTemplate(UINT id) {
    return id == IDR_MAINFRAME ? &MainMenu() : nullptr;
}

const ToolbarTemplate* FindToolbarTemplate(UINT id) {
    return id == IDR_MAINFRAME ? &MainToolbar() : nullptr;
}

const std::vector<AccelEntry>* FindAccelTable(UINT id) {
    return id == IDR_MAINFRAME ? &MainAccelerators() : nullptr;
}

// Only three ids have text; any other gives an empty string, which a caller cannot tell from an
// empty text.
std::string LoadResString(UINT id) {
    switch (id) {
        // Window title, document name, File New name, filter name, filter extension, file type
        // id, file type name.
        case IDR_MAINFRAME:
            // Split at each newline this gives seven fields, the third empty, so the title is PC
            // Software and the filter extension .qmd.
            return "PC Software\nItem\n\nRadio Program Data Files(*.qmd)\n.qmd\nqmd\nRadio Data Files";
        case IDS_PORT_PANE: return "COMX";
        case ID_INDICATOR_NUM: return "NUM";
        default: return {};
    }
}

// A path starting with ":/" points into the windowing layer's embedded resources, not the file
// system.
std::string FindIconResource(UINT id) {
    return id == IDR_MAINFRAME ? ":/res/radvex.png" : std::string();
}

#pragma once
// The program's resources as plain data: dialog templates in dialog units, the menu, the toolbar,
// the accelerator table and the string table. The windowing layer builds windows from these; the
// data itself knows nothing of any toolkit.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"

// Window styles, with the bit values the templates are written in.
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    DS_MODALFRAME = 0x00000080,
    DS_SETFONT = 0x00000040,
    DS_CENTER = 0x00000800,
    // Buttons (the low four bits are the kind).
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_RADIOBUTTON = 0x4,
    BS_GROUPBOX = 0x7,
    BS_AUTORADIOBUTTON = 0x9,
    BS_TYPEMASK = 0xF,
    // Static controls.
    SS_LEFT = 0x0,
    SS_CENTER = 0x1,
    SS_RIGHT = 0x2,
    SS_ICON = 0x3,
    SS_TYPEMASK = 0x1F,
    SS_NOPREFIX = 0x80,
    // Edit fields.
    ES_LEFT = 0x0,
    ES_CENTER = 0x1,
    ES_RIGHT = 0x2,
    ES_UPPERCASE = 0x8,
    ES_AUTOHSCROLL = 0x80,
    ES_READONLY = 0x800,
    ES_NUMBER = 0x2000,
    // Combo boxes.
    CBS_DROPDOWN = 0x2,
    CBS_DROPDOWNLIST = 0x3,
    CBS_SORT = 0x100,
    // Progress bars.
    PBS_SMOOTH = 0x1,
};

// Control classes a template may name; any other name is a registered custom class.
inline constexpr const char* kClassButton = "BUTTON";
inline constexpr const char* kClassStatic = "STATIC";
inline constexpr const char* kClassEdit = "EDIT";
inline constexpr const char* kClassComboBox = "COMBOBOX";
inline constexpr const char* kClassProgress = "msctls_progress32";
inline constexpr const char* kClassListView = "SysListView32";  // rows in columns, with a header

struct DialogItemTemplate {
    UINT id = 0;
    std::string className;
    std::string text;  // for an SS_ICON static: the decimal id of the icon
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    DWORD style = 0;
    int cx = 0, cy = 0;  // dialog units
    std::string fontName;
    int pointSize = 8;
    std::vector<DialogItemTemplate> items;  // in tab order
};

// Menu item flags, of the templates and of the menu calls alike: one set, so that they combine
// with | and compare with each other as the same type.
enum : UINT {
    MF_BYCOMMAND = 0x0,
    MF_BYPOSITION = 0x400,
    MF_STRING = 0x0,
    MF_ENABLED = 0x0,
    MF_GRAYED = 0x1,
    MF_DISABLED = 0x2,
    MF_CHECKED = 0x8,
    MF_UNCHECKED = 0x0,
    MF_POPUP = 0x10,
    MF_SEPARATOR = 0x800,
};

// Menu: a popup has children; an item with id 0 and no children is a separator. The menu table
// names only what an entry has: {} (separator), {text, id}, {text, id, flags} or
// {text, 0, 0, {children}}.
struct MenuItemTemplate {
    MenuItemTemplate() = default;
    MenuItemTemplate(std::string text, UINT id, UINT flags = 0,
                     std::vector<MenuItemTemplate> children = {})
        : text(std::move(text)), id(id), flags(flags), children(std::move(children)) {}

    std::string text;  // "&" marks the mnemonic; "\t" starts the shortcut hint
    UINT id = 0;
    UINT flags = 0;
    std::vector<MenuItemTemplate> children;
    bool IsPopup() const { return !children.empty(); }
    bool IsSeparator() const { return id == 0 && children.empty(); }
};

struct ToolbarTemplate {
    int buttonWidth = 16, buttonHeight = 15;
    std::string imagePath;    // a strip of images, one per button in order, left to right
    std::vector<UINT> items;  // command ids; 0 is a separator
};

// Accelerator entries: a virtual-key code with its modifiers.
enum : BYTE { FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
struct AccelEntry {
    BYTE flags = FVIRTKEY;
    UINT key = 0;
    UINT command = 0;
};

// Lookups. A missing id gives null (templates, menu, toolbar) or an empty result.
const DialogTemplate* FindDialogTemplate(UINT id);
const std::vector<MenuItemTemplate>* FindMenuTemplate(UINT id);
const ToolbarTemplate* FindToolbarTemplate(UINT id);
const std::vector<AccelEntry>* FindAccelTable(UINT id);
std::string LoadResString(UINT id);
// Path of an icon in the windowing layer's embedded resources, empty when there is none.
std::string FindIconResource(UINT id);

// The individual templates (each kept in its own file so its owner can change it alone).
const DialogTemplate& AboutTemplate();
const DialogTemplate& FormTemplate();
const DialogTemplate& PortTemplate();
const DialogTemplate& LanguageTemplate();
const DialogTemplate& TransferTemplate();
const DialogTemplate& FleetTemplate();

/*
 * Builds the modal language dialog once: a right-aligned label beside a drop-down list that
 * CBS_SORT keeps sorted however entries are added, with buttons 1 and 2 as OK and Cancel.
 */
#include "res/Resource.h"
#include "res/ResourceData.h"

const DialogTemplate& LanguageTemplate() {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    static const DialogTemplate t{
        IDD_LANGUAGE,
        "语言",
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        186, 66,
        "MS Sans Serif", 8,
        {
            {IDC_LANGUAGE_LABEL, kClassStatic, "语言", kChild | SS_RIGHT, 7, 14, 44, 9},
            {IDC_LANGUAGE, kClassComboBox, "",
             kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 56, 12, 120, 90},
            {1, kClassButton, "确定", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 36, 42, 50, 14},
            {2, kClassButton, "取消", kChild | BS_PUSHBUTTON | WS_TABSTOP, 100, 42, 50, 14},
        }};
    return t;
}

#include "res/Resource.h"
#include "res/ResourceData.h"

// The caption is empty here: the dialog sets it for a read or a write when it opens.
const DialogTemplate& TransferTemplate() {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    static const DialogTemplate t{
        IDD_TRANSFER,
        "",
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        175, 83,
        "MS Sans Serif", 8,
        {
            {IDC_STATUS, kClassStatic, "", kChild | SS_LEFT, 7, 10, 159, 9},
            {IDC_PROGRESS, kClassProgress, "", kChild | PBS_SMOOTH | WS_BORDER, 7, 22, 161, 15},
            {1, kClassButton, "确定", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 62, 37, 14},
            {2, kClassButton, "取消", kChild | BS_PUSHBUTTON | WS_TABSTOP, 98, 62, 37, 14},
        }};
    return t;
}

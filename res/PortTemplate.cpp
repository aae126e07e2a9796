/*
 * Builds the modal port dialog once: eight auto radio buttons for COM1 to COM8 in two columns of
 * four inside a group box, OK and Cancel, and a search checkbox, 137 by 131 units.
 */
#include "res/Resource.h"
#include "res/ResourceData.h"

const DialogTemplate& PortTemplate() {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON | WS_TABSTOP;
    // The radio ids are written as 1001 to 1008 and must equal IDC_COM1 to IDC_COM8, so COMn has
    // id 1000 + n; COM5, for example, is 1005. WS_GROUP on COM1 and again on OK bounds the group,
    // so auto-checking covers the eight ports only.
    static const DialogTemplate t{
        IDD_PORT,
        "Communication Port",
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        137, 131,
        "MS Sans Serif", 8,
        {
            {IDC_PORT_GROUP, kClassButton, "通信端口", kChild | BS_GROUPBOX, 7, 11, 123, 73},
            {1001, kClassButton, "COM1", kRadio | WS_GROUP, 22, 23, 36, 10},
            {1002, kClassButton, "COM2", kRadio, 22, 37, 36, 10},
            {1003, kClassButton, "COM3", kRadio, 22, 52, 36, 10},
            {1004, kClassButton, "COM4", kRadio, 22, 67, 36, 10},
            {1005, kClassButton, "COM5", kRadio, 83, 23, 36, 10},
            {1006, kClassButton, "COM6", kRadio, 83, 37, 36, 10},
            {1007, kClassButton, "COM7", kRadio, 83, 52, 36, 10},
            {1008, kClassButton, "COM8", kRadio, 83, 67, 36, 10},
            {1, kClassButton, "确定", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 21, 106,
             40, 15},
            {2, kClassButton, "取消", kChild | BS_PUSHBUTTON | WS_TABSTOP, 79, 106, 40, 15},
            // Created hidden; the dialog shows it when it opens, in its own row below the ports.
            {IDC_SEARCHCOM, kClassButton, "搜索端口", WS_CHILD | BS_AUTOCHECKBOX | WS_TABSTOP,
             7, 90, 127, 10},
        }};
    return t;
}

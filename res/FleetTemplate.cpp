#include "res/Resource.h"
#include "res/ResourceData.h"

// The texts here are the English ones; the window takes every text from the language file when
// it opens. The list's columns and the buttons' state are set by the window, too.
const DialogTemplate& FleetTemplate() {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
    static const DialogTemplate t{
        IDD_FLEET,
        "Program Several Radios",
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        400,
        232,
        "MS Sans Serif",
        8,
        {
            {IDC_FLEET_PLAN, kClassStatic, "", kChild | SS_LEFT | SS_NOPREFIX, 7, 7, 386, 9},
            {IDC_FLEET_LIST, kClassListView, "", kChild | WS_BORDER, 7, 19, 386, 122},
            {IDC_FLEET_SAFETY, kClassStatic, "", kChild | SS_LEFT | SS_NOPREFIX, 7, 146, 386, 18},
            {IDC_FLEET_ANYBAND, kClassButton, "Write radios of any &band",
             kChild | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 7, 167, 190, 10},
            {IDC_FLEET_ONPLUG, kClassButton, "Start as soon as a cable is &plugged in",
             kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 200, 167, 193, 10},
            {IDC_FLEET_TOTALS, kClassStatic, "", kChild | SS_LEFT | SS_NOPREFIX, 7, 183, 386, 9},
            {IDC_FLEET_START, kClassButton, "&Start", kButton | BS_DEFPUSHBUTTON | WS_GROUP, 7, 207,
             56, 16},
            {IDC_FLEET_STOP, kClassButton, "S&top", kButton, 68, 207, 56, 16},
            {IDC_FLEET_NEXT, kClassButton, "&Next", kButton, 129, 207, 56, 16},
            {IDC_FLEET_LOG, kClassButton, "Open &Log", kButton, 250, 207, 80, 16},
            {2, kClassButton, "Close", kButton, 337, 207, 56, 16},
        }};
    return t;
}

#include "res/Resource.h"
#include "res/ResourceData.h"

// No buttons: the box closes with Esc or its close box. The icon and the second line share the
// id 65535, so one language-file key relabels both.
const DialogTemplate& AboutTemplate() {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    static const DialogTemplate t{
        IDD_ABOUTBOX,
        "关于 Radvex",
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        230, 48,
        "MS Sans Serif", 8,
        {
            {IDC_STATIC, kClassStatic, "128", kChild | SS_ICON, 11, 12, 20, 20},
            {IDC_PRODUCT, kClassStatic, "Radvex 1.0 版", kChild | SS_LEFT | SS_NOPREFIX, 42, 10,
             180, 10},
            {IDC_STATIC, kClassStatic, "QM-7150 对讲机写频软件", kChild | SS_LEFT, 42, 26, 180,
             10},
        }};
    return t;
}

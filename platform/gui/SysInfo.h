#pragma once
// Desktop colours, pointer shapes, pointer confinement and the wheel setting.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

// System colour ids.
enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_3DFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_3DSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DHILIGHT = 20,
    COLOR_3DHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};
// The colour from the application's current palette. Unknown ids give black.
COLORREF GetSysColor(int index);

// Pointer shapes. A cursor handle is the id of its shape.
enum : UINT {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
};
using HCURSOR = UINT;
HCURSOR LoadCursor(UINT idc);
// Shows the shape over the window that has the mouse (or holds the capture); returns the shape
// shown before. 0 hides nothing and restores the window's own shape.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();  // the shape last set with SetCursor, IDC_ARROW at start

// Confines the mouse pointer to rect (screen coordinates); null frees it. While confined, the
// points that mouse handlers receive are clamped into the rectangle.
bool ClipCursor(const CRect* rect);
bool GetClipCursor(CRect* rect);  // false when the pointer is free

constexpr int WHEEL_DELTA = 120;
constexpr int WHEEL_PAGESCROLL = -1;

namespace platform {
// Rows scrolled per wheel notch, from the desktop setting (3 by default; WHEEL_PAGESCROLL means
// one page per notch).
int GetWheelScrollLines();
void SetWheelScrollLines(int lines);  // changes the setting and tells every window
// Delivers OnSettingChange / OnSysColorChange to every window of this layer.
void BroadcastSettingChange();
void BroadcastSysColorChange();
}  // namespace platform

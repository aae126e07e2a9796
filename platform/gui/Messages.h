#pragma once
// Message, key and notification codes with the values the program's code is written against.
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CWnd;

enum : UINT {
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MOUSEWHEEL = 0x020A,
    WM_NOTIFY = 0x004E,
    WM_SETFONT = 0x0030,
    WM_SYSCOLORCHANGE = 0x0015,
};

// Virtual-key codes; letters and digits are their upper-case ASCII codes.
enum : UINT {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_NUMLOCK = 0x90,
};

// Mouse/key state flags passed to the mouse handlers.
enum : UINT { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };

// Scroll requests (OnVScroll/OnHScroll) and scroll bar ids.
enum : UINT {
    SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
    SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5,
    SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
};
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_BOTH = 3 };

// A key message as PreTranslateMessage sees it before the focused control does.
struct MSG {
    CWnd* hwnd = nullptr;  // the window the message is for (the focused one for keys)
    UINT message = 0;
    WPARAM wParam = 0;  // virtual-key code for key messages, character for WM_CHAR
    LPARAM lParam = 0;
};

// Header of every WM_NOTIFY record.
struct NMHDR {
    CWnd* hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    int code = 0;
};

// Is the key down now (the high bit in the framework's answer)? Answers from the toolkit's
// current keyboard modifiers for VK_SHIFT and VK_CONTROL, and from Num Lock's state for VK_NUMLOCK
// (low bit: toggled).
short GetKeyState(int virtualKey);

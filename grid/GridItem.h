#pragma once
// A cell's fields in one record: used to set and read several at once, and carried in the
// grid's notifications.
#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/Font.h"

// Which fields of a GridItem take part.
enum : UINT {
    GVIF_TEXT = 0x01,
    GVIF_IMAGE = 0x02,
    GVIF_PARAM = 0x04,
    GVIF_STATE = 0x08,
    GVIF_BKCLR = 0x10,
    GVIF_FGCLR = 0x20,
    GVIF_FORMAT = 0x40,
    GVIF_FONT = 0x80,
    GVIF_ALL = 0xFF,
};

// Cell state bits.
enum : UINT {
    GVIS_FOCUSED = 0x01,      // the current cell
    GVIS_SELECTED = 0x02,
    GVIS_DROPHILITED = 0x04,  // drawn with a frame
    GVIS_READONLY = 0x08,     // the grid never asks to edit it
};

struct GridItem {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT nFormat = 0;  // DrawText format flags
    std::string strText;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    LPARAM lParam = 0;
    LOGFONT lfFont;
};

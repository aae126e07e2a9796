#pragma once
// What the grid tells its parent (or owner) with WM_NOTIFY; the control id is also the message's
// first parameter.
#include "grid/GridItem.h"
#include "platform/gui/Messages.h"

enum : int {
    GVN_BEGINLABELEDIT = -105,  // please edit this cell; the parent's result is passed back
    GVN_SELCHANGING = -104,     // the current cell is about to leave this cell
    GVN_SELCHANGED = -103,      // this cell has become the current cell
};

struct GridNotify {
    NMHDR hdr;
    GridItem item;  // every field of the cell (mask GVIF_ALL)
    CRect rect;     // the cell in screen coordinates
};

#pragma once
// One cell of the grid; the grid owns it.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/Font.h"

class CGridCtrlCell : public CObject {
public:
    CGridCtrlCell() = default;
    ~CGridCtrlCell() override;

    UINT state = 0;
    UINT nFormat = 0;
    std::string szText;
    int iImage = -1;  // the grid draws no images
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    LPARAM lParam = 0;
    LOGFONT lfFont;
};

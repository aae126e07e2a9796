#pragma once
// CToolBar: buttons with images from a toolbar resource, docked in the frame. Tooltips are asked
// of the frame each time one is shown (TTN_NEEDTEXT requests).
#include <string>

#include "platform/gui/ControlBar.h"

enum : DWORD { TBSTYLE_FLAT = 0x0800 };

class CToolBar : public CControlBar {
public:
    bool CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, const CRect& borders,
                  UINT id);
    bool LoadToolBar(UINT resourceId);

    int GetCount() const;              // buttons and separators
    UINT GetItemID(int index) const;   // 0 for a separator
    int CommandToIndex(UINT id) const; // -1 when there is no such button
    // The text the button's tooltip shows, as the frame answers the request for it.
    std::string GetToolTipText(UINT id) const;
    // Greys or enables a button; false when there is no such button.
    bool EnableButton(UINT id, bool enable);
    bool IsButtonEnabled(UINT id) const;
    QWidget* ButtonWidget(UINT id) const;  // platform use only

private:
    DWORD m_style = 0;
};

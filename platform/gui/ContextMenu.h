#pragma once
// A context menu: command items shown at a screen point, as a right click opens them. Showing
// it does not wait for the choice; the chosen item's command id reaches onCommand once the menu
// has closed, and only while the owner window still exists.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CWnd;

struct ContextMenuItem {
    UINT id = 0;       // 0: a separator
    std::string text;  // '&' marks the mnemonic; a tab sets the shortcut's text apart
    bool enabled = true;
};

void ShowContextMenu(const std::vector<ContextMenuItem>& items, CPoint screenPoint, CWnd* owner,
                     std::function<void(UINT)> onCommand);

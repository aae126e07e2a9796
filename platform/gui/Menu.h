#pragma once
// CMenu: a menu bar or a drop-down menu of the frame. Items are found by position or by command
// id (the first match, searching drop-down menus too).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "res/ResourceData.h"

class QMenu;
class QMenuBar;
class QWidget;

// The item flags (MF_BYCOMMAND, MF_GRAYED, ...) are those of the menu templates.
enum : UINT { MF_ERROR = 0xFFFFFFFF };

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Builds a menu bar in window from a menu template; the items send their command ids to
    // onCommand.
    bool LoadMenu(const std::vector<MenuItemTemplate>& items, QWidget* window,
                  std::function<void(UINT)> onCommand);
    bool IsValid() const;

    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;  // 0 separator, -1 drop-down menu
    CMenu* GetSubMenu(int position) const;
    std::string GetMenuString(UINT item, UINT flags) const;
    UINT GetMenuState(UINT item, UINT flags) const;  // MF_ERROR when there is no such item

    // Replaces an item's text. A drop-down menu keeps its items; a separator stays one.
    bool ModifyMenu(UINT item, UINT flags, UINT newId, const std::string& text);
    // Adds or removes a command item (the recent files).
    bool InsertMenu(UINT item, UINT flags, UINT newId, const std::string& text);
    bool DeleteMenu(UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    // Shows or clears a check mark (MF_CHECKED) on a command item; returns the previous state.
    UINT CheckMenuItem(UINT item, UINT flags);

    // Called before any drop-down menu of this menu opens, so items can be greyed or enabled
    // to match what their commands can do at that moment.
    void SetInitPopupHandler(std::function<void()> handler);

    QMenuBar* Bar() const;  // platform use only

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

#pragma once
// Registered window classes. A dialog template names each control's class; for a class that is
// not one of the built-in controls, the dialog builder asks this registry for a window of it. The
// window it makes is a plain painted window with the class's background; the object that later
// binds to it (SubclassDlgItem, as a custom control's owner does in its data exchange) receives
// all its events from then on.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CWnd;

// Class styles that matter here.
enum : UINT { CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8 };

struct WindowClassInfo {
    UINT style = CS_DBLCLKS;
    int backgroundSysColor = -1;  // COLOR_ id of the background; -1: the palette's window colour
};

// Registers a class name. Returns true when the name is registered afterwards (an existing
// registration is kept as it is), false for an empty name.
bool RegisterWindowClass(const std::string& name, const WindowClassInfo& info = {});
bool IsWindowClassRegistered(const std::string& name);
bool GetWindowClassInfo(const std::string& name, WindowClassInfo* info);

// Creates a visible child window of a registered class in parent, with that id and rectangle
// (parent's client coordinates). The returned object stands for the window until someone binds
// to it: it is deleted with its window, or as soon as another object binds to the window. Null
// when the class is not registered or parent has no window.
CWnd* CreateRegisteredWindow(const std::string& className, const std::string& text,
                             const CRect& rect, CWnd* parent, UINT id);

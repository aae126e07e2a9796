/*
 * Keeps one process-wide table from class name to WindowClassInfo. Registering fills the table and
 * lookups read it. CreateRegisteredWindow copies a registered class's background colour into a new
 * CWnd before that CWnd creates its window.
 */
#include "platform/gui/WindowClass.h"

#include <map>

#include "platform/gui/Wnd.h"
#include "platform/gui/WndImpl.h"

namespace {
std::map<std::string, WindowClassInfo>& Classes() {
    static std::map<std::string, WindowClassInfo> classes;
    return classes;
}
}  // namespace

bool RegisterWindowClass(const std::string& name, const WindowClassInfo& info) {
    if (name.empty()) return false;
    // emplace leaves an existing entry untouched, so registering a name again keeps the first
    // info.
    Classes().emplace(name, info);
    return true;
}

bool IsWindowClassRegistered(const std::string& name) { return Classes().count(name) != 0; }

bool GetWindowClassInfo(const std::string& name, WindowClassInfo* info) {
    auto it = Classes().find(name);
    if (it == Classes().end()) return false;
    if (info) *info = it->second;
    return true;
}

CWnd* CreateRegisteredWindow(const std::string& className, const std::string& text,
                             const CRect& rect, CWnd* parent, UINT id) {
    auto it = Classes().find(className);
    if (it == Classes().end() || !parent || !parent->IsWindow()) return nullptr;
    auto* wnd = new CWnd;
    auto* impl = WndAccess::Of(wnd);
    impl->backgroundSysColor = it->second.backgroundSysColor;
    if (!wnd->Create(text, rect, parent, id)) {
        delete wnd;
        return nullptr;
    }
    // Set only after Create succeeds, so the object is then deleted with its widget, or when
    // another object binds to it.
    impl->autoDelete = true;
    return wnd;
}

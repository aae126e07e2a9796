#include "platform/gui/DisplayLocks.h"

#include <QGuiApplication>

// Xlib's headers define macros (None, Bool, Status, ...) that clash with Qt's names: they come
// last, and only here.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {

std::optional<bool> DisplayIndicatorState(const std::string& indicator) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    // Only an existing atom: a server without the indicator has never named it.
    const Atom name = XInternAtom(display, indicator.c_str(), True);
    if (name == 0) return std::nullopt;
    int index = 0;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, name, &index, &on, nullptr, nullptr)) return std::nullopt;
    return on != False;
}

}  // namespace platform

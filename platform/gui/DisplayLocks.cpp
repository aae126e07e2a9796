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
    // The name's atom is asked for once per display and name: the status bar asks four times a
    // second, and every request is a round trip (slow over ssh -X). Only an existing atom: a
    // server without the indicator has never named it.
    static Display* atomDisplay = nullptr;
    static std::string atomName;
    static Atom atom = 0;
    if (display != atomDisplay || indicator != atomName) {
        atom = XInternAtom(display, indicator.c_str(), True);
        atomDisplay = display;
        atomName = indicator;
    }
    const Atom name = atom;
    if (name == 0) return std::nullopt;
    int index = 0;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, name, &index, &on, nullptr, nullptr)) return std::nullopt;
    return on != False;
}

}  // namespace platform

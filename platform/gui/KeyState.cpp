#include <QGuiApplication>

#include "platform/gui/Messages.h"

short GetKeyState(int virtualKey) {
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    constexpr short kDown = short(0x8000);
    switch (virtualKey) {
        case VK_SHIFT: return (mods & Qt::ShiftModifier) ? kDown : 0;
        case VK_CONTROL: return (mods & Qt::ControlModifier) ? kDown : 0;
        case VK_MENU: return (mods & Qt::AltModifier) ? kDown : 0;
        default: return 0;
    }
}

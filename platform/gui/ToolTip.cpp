/*
 * Sets and reads a window's tooltip on its widget; with a null window or no widget, setting does
 * nothing and reading gives an empty text.
 */
#include "platform/gui/ToolTip.h"

#include <QWidget>

#include "platform/gui/Wnd.h"

namespace platform {

void SetToolTip(CWnd* window, const std::string& text) {
    if (QWidget* w = window ? window->Widget() : nullptr) w->setToolTip(QString::fromStdString(text));
}

std::string GetToolTip(const CWnd* window) {
    QWidget* w = window ? window->Widget() : nullptr;
    return w ? w->toolTip().toStdString() : std::string();
}

}  // namespace platform

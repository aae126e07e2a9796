#pragma once
// Private to platform/gui: builds the windows of a dialog template, converts dialog units to
// pixels, and makes the native widgets of the built-in control classes.
#include <QFont>
#include <QWidget>
#include <string>

#include "platform/core/Geometry.h"
#include "res/ResourceData.h"

class CWnd;

namespace dlgbuild {

// Dialog units to pixels: 1.5 px across and 1.625 px down per unit at 96 dpi, scaled with the
// screen's logical dpi.
int ToPixelsX(int du);
int ToPixelsY(int du);
CRect ToPixels(int x, int y, int cx, int cy);

// The font of a template's controls.
QFont DialogFont(const DialogTemplate& t);

// Makes the native widget of a built-in control class ("BUTTON", "STATIC", "EDIT",
// "COMBOBOX", "msctls_progress32", "SysListView32") in parent at rect (pixels), with the
// notifications to the owner wired. Null for another class name.
QWidget* CreateNativeControl(const std::string& className, const std::string& text, DWORD style,
                             const CRect& rect, QWidget* parent, UINT id);

// Makes the controls of t in parent (a window of this layer), in template order. Each built-in
// control gets a stand-in window object of its kind, replaced by whatever object binds to it
// later; a registered custom class makes its own. Returns false when a control's class is
// neither built in nor registered.
bool CreateTemplateControls(const DialogTemplate& t, CWnd* parent);

// Marks a window object as a stand-in: deleted with its widget or when another binds to it.
void MarkStandIn(CWnd* wnd);

// Sends a control's notification to its owner as WM_COMMAND.
void Notify(QWidget* control, UINT code);

// Drops the mnemonic marks of a label text ("&&" stays as one "&").
QString StripMnemonics(const std::string& text);

// The widget's control id (0 when it has none).
UINT ControlId(QWidget* w);

}  // namespace dlgbuild

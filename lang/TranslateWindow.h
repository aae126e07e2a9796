#pragma once
// Re-labelling from section Resource (dialogs, the form) and section String (the main menu) of
// the active language file.
#include "platform/core/WinTypes.h"

class CWnd;

// The window's caption from key id, then each direct child's text from the key of its control
// id, in template order. Values are taken literally; a missing key leaves the text as it is.
void TranslateWindow(CWnd* window, UINT id);

// The main window's menu: the four top-level captions by position and the command items by id.
// The recent files and the separators keep their texts.
void TranslateMenu();

// The toolkit's standard dialogs and buttons in the active language: the catalogue of the
// locale named by IDS_QT_LOCALE (English when the language file names none, or no catalogue
// of that locale is installed).
void TranslateToolkit();

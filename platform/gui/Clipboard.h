#pragma once
// The desktop's clipboard as text, and whether the keyboard focus is in a text box (where the
// edit commands work on that box's text rather than on the document).
#include <string>

namespace platform {

std::string GetClipboardText();
void SetClipboardText(const std::string& text);
// True when the focused window is an edit field (also one inside an editable combo box).
bool FocusIsTextBox();

}  // namespace platform

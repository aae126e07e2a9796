#pragma once
// The tooltip a window shows while the pointer rests on it.
#include <string>

class CWnd;

namespace platform {

// An empty text removes the tooltip.
void SetToolTip(CWnd* window, const std::string& text);
std::string GetToolTip(const CWnd* window);

}  // namespace platform

#pragma once
// Command ids of the file commands that a document answers (OnCmdMsg).
#include "platform/core/WinTypes.h"

namespace filecmd {
inline constexpr UINT kFileNew = 57600;
inline constexpr UINT kFileOpen = 57601;
inline constexpr UINT kFileClose = 57602;
inline constexpr UINT kFileSave = 57603;
inline constexpr UINT kFileSaveAs = 57604;
}  // namespace filecmd

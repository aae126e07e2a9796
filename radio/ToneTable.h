#pragma once
// The signalling choices as the tone list offers them.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

// The texts of a signalling table resource, one per 8-byte row, each up to its first NUL.
std::vector<std::string> ToneTableRows(UINT resourceId);

// offText, then the CTCSS tones, the normal DCS codes and the inverted DCS codes in resource
// order: 269 entries, two of them the blank rows (which store off when chosen).
std::vector<std::string> ToneListEntries(const std::string& offText);

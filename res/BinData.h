#pragma once
// The program's binary resources: fixed tables of 8-byte rows.
#include <cstddef>
#include <span>

#include "platform/core/WinTypes.h"

constexpr UINT kBinDataRowSize = 8;
constexpr UINT IDR_BINDATA_DCS_INVERTED = 134;  // 105 inverted DCS codes, then a blank row
constexpr UINT IDR_BINDATA_DCS_NORMAL = 135;    // 105 normal DCS codes, then a blank row
constexpr UINT IDR_BINDATA_CTCSS = 136;         // 56 CTCSS tones

// The bytes of a resource; empty for an unknown id.
std::span<const BYTE> LoadBinData(UINT id);

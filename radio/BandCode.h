#pragma once
// Band variants as setting.ini names them: a ModelInfo "data%d" value of eight hexadecimal
// digits h1..h8 (either case; anything after the eighth is ignored) is the band code
// h1h2 h3h4 h5h6 h7h8 and carries the band edges in whole megahertz: lower h3 h4 h1,
// upper h7 h8 h5 ("00400047" is 400 to 470 MHz).
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

using BandCode = std::array<BYTE, 4>;

// Characters that are no hexadecimal digit still give a nibble (code - 48 up to "9", code - 55
// above, low four bits); missing characters count as code 0.
BandCode BandCodeFromText(const std::string& value);

struct BandLimits {
    std::int32_t lower = 10000000;  // 10 Hz units; the fallback is 100 to 500 MHz
    std::int32_t upper = 50000000;
};

// The edges read from the value's digits as atoi reads them, times 100000.
BandLimits BandLimitsFromText(const std::string& value);

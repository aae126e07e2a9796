/*
 * Parses a band variant's text into four code bytes and into its lower and upper band edges. A
 * character past the string's end reads as code 0, so a short value still gives a full code.
 */
#include "radio/BandCode.h"

#include <cstdlib>

namespace {

unsigned char CharAt(const std::string& value, std::size_t i) {
    return i < value.size() ? static_cast<unsigned char>(value[i]) : 0;
}

BYTE Nibble(unsigned char c) { return static_cast<BYTE>((c <= '9' ? c - 48 : c - 55) & 0x0F); }

std::int32_t Edge(const std::string& value, std::size_t a, std::size_t b, std::size_t c) {
    const char digits[4] = {static_cast<char>(CharAt(value, a)), static_cast<char>(CharAt(value, b)),
                            static_cast<char>(CharAt(value, c)), 0};
    // atoi stops at the first non-digit, including the 0 that CharAt gives past the end. For
    // "00400047" the lower edge reads the characters '4','0','0', so 400 * 100000 = 40000000.
    return std::atoi(digits) * 100000;
}

}  // namespace

BandCode BandCodeFromText(const std::string& value) {
    BandCode code{};
    for (std::size_t i = 0; i < 4; ++i)
        code[i] = static_cast<BYTE>((Nibble(CharAt(value, 2 * i)) << 4) |
                                    Nibble(CharAt(value, 2 * i + 1)));
    return code;
}

BandLimits BandLimitsFromText(const std::string& value) {
    return {Edge(value, 2, 3, 0), Edge(value, 6, 7, 4)};
}

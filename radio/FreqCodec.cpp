/*
 * Converts frequencies between text, 10 Hz integers and packed BCD fields: EncodeFreq parses,
 * snaps to the raster, clamps to eight digits and packs; DecodeFreq prints the field back, and
 * CheckFreqRange compares the parsed, unsnapped value with band limits.
 */
#include "radio/FreqCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int64_t kMaxStored = 99999999;  // eight BCD digits
// The ceiling times ten plus a digit stays far inside int64, so the digit loop cannot overflow.
constexpr std::int64_t kParseCeiling = 1'000'000'000'000;  // far beyond any frequency

// atol's reading without its undefined overflow: saturates instead.
std::int64_t LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), kParseCeiling);
    return negative ? -value : value;
}

}  // namespace

std::int64_t ParseFreqText(const std::string& text) {
    // The appended zeros give at least five decimals: "145.5" becomes "145.500000", the point is
    // put after the fifth decimal and the old one removed, leaving "14550000.0", which reads
    // 14550000.
    std::string shifted = text + (text.find('.') != std::string::npos ? "00000" : ".00000");
    const std::size_t p = shifted.find('.');
    shifted.insert(p + 6, 1, '.');
    shifted.erase(p, 1);
    return LeadingInteger(shifted);
}

std::int64_t SnapFreq(std::int64_t v) {
    const std::int64_t d = ((v + 75) / 625) * 625;
    if (v / 100 == d / 100) return d;
    const std::int64_t r = v - (v / 500) * 500;
    const std::int64_t f = r <= 250 ? v - r : v - r + 500;
    // Example: 14550300 (145.50300 MHz) gives d = 14550000 in another kilohertz, r = 300 and f =
    // 14550500; f is 200 away and d 300, so 145.50500 is kept.
    return std::llabs(f - v) <= std::llabs(v - d) ? f : d;
}

bool IsFreqBlank(const BYTE field[4]) { return field[3] > 0x99; }

void EncodeFreq(BYTE field[4], const std::string& text) {
    if (text.empty()) {
        std::fill(field, field + 4, 0xFF);
        return;
    }
    const std::int64_t value = std::clamp<std::int64_t>(SnapFreq(ParseFreqText(text)), 0, kMaxStored);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(value));
    for (int i = 0; i < 4; ++i) {
        const int hi = digits[2 * i] - '0';
        const int lo = digits[2 * i + 1] - '0';
        field[3 - i] = static_cast<BYTE>((hi << 4) | lo);
    }
}

std::string DecodeFreq(const BYTE field[4]) {
    if (IsFreqBlank(field)) return {};
    char text[32];
    // A top byte of 0x04 prints as "4", so 45 MHz reads "45.00000" without a leading zero.
    std::snprintf(text, sizeof text, "%x%x.%x%02x%02x", field[3], field[2] >> 4, field[2] & 0x0F,
                  field[1], field[0]);
    return text;
}

int CheckFreqRange(const std::string& text, std::int32_t lower, std::int32_t upper) {
    if (text.empty()) return 0;
    const std::int64_t v = ParseFreqText(text);
    if (v > upper) return 1;
    if (v < lower) return -1;
    return 0;
}

std::string FormatLimit(std::int32_t limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%03d.%05d", limit / 100000, limit % 100000);
    return text;
}

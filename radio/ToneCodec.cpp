/*
 * Converts between the two-byte signalling fields and their text. EncodeTone chooses by the first
 * character: empty text stores off, D or d a DCS code, a digit a CTCSS tone, and anything else
 * off. DecodeTone prints nibbles as hex digits, so BCD and octal digits come out as the decimal
 * text they stand for. ToneTenthsOf is a separate check for plain decimal tone text.
 */
#include "radio/ToneCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The tone range in tenths of a hertz: 56.0 to 260.0 Hz.
constexpr int kToneMin = 560;
constexpr int kToneMax = 2600;

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// atoi's reading, saturating where atoi would overflow.
long LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1'000'000'000L);
    return negative ? -value : value;
}

}  // namespace

void EncodeTone(BYTE field[2], const std::string& text) {
    BYTE& lo = field[0];
    BYTE& hi = field[1];
    if (text.empty()) {
        lo = hi = 0xFF;
        return;
    }
    const char first = text[0];
    if (first == 'D' || first == 'd') {
        lo = 0x23;
        hi = 0x80;
        // Text that is not five characters long, or whose digits are not octal, keeps D023N.
        if (text.size() != 5) return;
        if (!IsOctal(text[1]) || !IsOctal(text[2]) || !IsOctal(text[3])) return;
        hi = (text[4] == 'I' || text[4] == 'i') ? 0xC0 : 0x80;
        hi |= static_cast<BYTE>(text[1] - '0');
        lo = static_cast<BYTE>(((text[2] - '0') << 4) | (text[3] - '0'));
        return;
    }
    if (first >= '0' && first <= '9') {
        // Moves the point one place right so the leading integer is in tenths. For example, "67"
        // becomes "67.0", then "67.0.", then "670."; "88.5" becomes "885.0"; "100.25" becomes
        // "1002.50", which drops the extra digits.
        std::string shifted = text + (text.find('.') != std::string::npos ? "0" : ".0");
        const std::size_t p = shifted.find('.');
        shifted.insert(p + 2, 1, '.');
        shifted.erase(p, 1);
        const int tenths =
            static_cast<int>(std::clamp<long>(LeadingInteger(shifted), kToneMin, kToneMax));
        char digits[8];
        // A value of 560-2600 always gives four digits; each digit becomes one nibble. For
        // example, 670 gives "0670", so hi is 0x06 and lo is 0x70.
        std::snprintf(digits, sizeof digits, "%04d", tenths);
        hi = static_cast<BYTE>(((digits[0] - '0') << 4) | (digits[1] - '0'));
        lo = static_cast<BYTE>(((digits[2] - '0') << 4) | (digits[3] - '0'));
        return;
    }
    lo = hi = 0xFF;
}

int ToneTenthsOf(const std::string& text) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction =
        point == std::string::npos ? std::string("0") : text.substr(point + 1);
    auto digits = [](const std::string& s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(fraction)) return -1;
    // Looks past the tenths digit; any digit there other than 0 rejects the text.
    if (fraction.find_first_not_of('0', 1) != std::string::npos) return -1;
    // Far above any tone, and far below an overflow.
    constexpr int kCap = 100'000;
    int tenths = 0;
    // Each whole digit adds tenths; the running value is capped at kCap*10. For example, "067"
    // gives 670.
    for (char c : whole) tenths = std::min(tenths * 10 + (c - '0') * 10, kCap * 10);
    // The first fraction digit is the tenths; text without a point uses "0".
    return tenths + (fraction[0] - '0');
}

std::string DecodeTone(const BYTE field[2], const std::string& offText) {
    const BYTE lo = field[0];
    const BYTE hi = field[1];
    if (hi == 0xFF) return offText;
    char text[16];
    // Hex printing drops the leading zero of hi: hi 0x06 and lo 0x70 give "67.0". For DCS, hi 0xC7
    // and lo 0x54 give "D754I".
    if (hi < 0x80)
        std::snprintf(text, sizeof text, "%x%x.%x", hi, lo >> 4, lo & 0x0F);
    else
        std::snprintf(text, sizeof text, hi < 0xC0 ? "D%x%02xN" : "D%x%02xI", hi & 0x0F, lo);
    return text;
}

#pragma once
// Signalling fields: two bytes, lo then hi. hi FF is off; hi below 0x80 a CTCSS tone in tenths
// of a hertz as four BCD digits (67.0 Hz is lo 0x70, hi 0x06); hi 0x80-0xBF a DCS code of
// normal polarity, 0xC0-0xFE inverted, with the three octal digits in the low nibble of hi and
// the two nibbles of lo (D754I is lo 0x54, hi 0xC7). As text: "67.0", "D023N", "D754I" or the
// localised off text.
#include <string>

#include "platform/core/WinTypes.h"

// Stores text into the field. Empty text, and any text that starts with neither a digit nor
// "D"/"d", stores off. A DCS text that is not "D" + three octal digits + one letter stores D023N
// (the letter I or i makes it inverted). A tone is read to a tenth of a hertz and held within
// 56.0-260.0 Hz.
void EncodeTone(BYTE field[2], const std::string& text);

// The field as text; offText for hi FF whatever lo holds.
std::string DecodeTone(const BYTE field[2], const std::string& offText);

// A tone written as a plain decimal number, in tenths of a hertz: "67", "67.0", "67.00" and
// "067.000" are all 670, as a spreadsheet's number formats write 67.0. -1 for any other text,
// also for a digit other than 0 after the tenths ("67.01"), a point without digits after it,
// or a second point.
int ToneTenthsOf(const std::string& text);

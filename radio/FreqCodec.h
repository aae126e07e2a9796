#pragma once
// Frequencies: an integer in units of 10 Hz; in the memory image a 4-byte field of eight packed
// BCD digits, least significant byte first (145.52500 MHz is 00 25 55 14); a field whose top
// byte is above 0x99 is blank. As text: megahertz with a point and five decimals.
#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

// Reads a typed frequency text as 10 Hz units: the point is moved five places right and the
// leading integer read (blanks, one sign, digits). Decimals past the fifth are dropped; text
// that does not start with a number reads as 0.
std::int64_t ParseFreqText(const std::string& text);

// The channel raster point for v: the nearest 5 kHz point when it is at least as near as the
// 6.25 kHz point found by rounding up within 750 Hz, except that a 6.25 kHz point in the same
// whole kilohertz as v always wins.
std::int64_t SnapFreq(std::int64_t v);

bool IsFreqBlank(const BYTE field[4]);

// Stores text into the field: empty text blanks it (FF FF FF FF), anything else is parsed,
// snapped and packed. Values outside what eight digits hold are held at 0 and 999.99999 MHz
// rather than written as bytes that are no frequency.
void EncodeFreq(BYTE field[4], const std::string& text);

// The field as text with five decimals; empty for a blank field. Bytes that are not BCD come
// out as the hexadecimal digits they hold.
std::string DecodeFreq(const BYTE field[4]);

// -1 below lower, +1 above upper, 0 inside or for empty text (not snapped).
int CheckFreqRange(const std::string& text, std::int32_t lower, std::int32_t upper);

// A band limit as "%03d.%05d" megahertz: 40000000 gives 400.00000.
std::string FormatLimit(std::int32_t limit);

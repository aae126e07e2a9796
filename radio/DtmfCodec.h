#pragma once
// The DTMF code: five bytes, one symbol each (0x0-0x9 for "0"-"9", 0xA-0xD for "A"-"D"); the
// first byte above 0x0D ends it and the rest are 0xFF.
#include <string>

#include "platform/core/WinTypes.h"

// "12A" for 01 02 0A FF FF; empty for FF FF FF FF FF.
std::string DtmfCodeToText(const BYTE code[5]);

// "1a" gives 01 0A FF FF FF: the first character that is no symbol, or the end of the text,
// ends the code.
void DtmfTextToCode(const std::string& text, BYTE code[5]);

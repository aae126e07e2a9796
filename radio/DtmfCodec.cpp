/*
 * Converts between the five-byte DTMF code and its text, one symbol per byte, stopping at the
 * first byte or character that is no symbol.
 */
#include "radio/DtmfCodec.h"

std::string DtmfCodeToText(const BYTE code[5]) {
    std::string text;
    for (int i = 0; i < 5; ++i) {
        if (code[i] <= 9)
            text += static_cast<char>('0' + code[i]);
        else if (code[i] <= 13)
            text += static_cast<char>('A' + code[i] - 10);
        else
            break;
    }
    return text;
}

void DtmfTextToCode(const std::string& text, BYTE code[5]) {
    int i = 0;
    for (; i < 5 && i < static_cast<int>(text.size()); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            code[i] = static_cast<BYTE>(c - '0');
        else if (c >= 'A' && c <= 'D')
            code[i] = static_cast<BYTE>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'd')
            code[i] = static_cast<BYTE>(c - 'a' + 10);
        else
            break;
    }
    // The unused bytes get 0xFF, so reading the code back stops after the last symbol.
    for (; i < 5; ++i) code[i] = 0xFF;
}

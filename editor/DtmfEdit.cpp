/*
 * Lets the DTMF field take only code characters and converts its text to and from the five code
 * bytes.
 */
#include "editor/DtmfEdit.h"

#include "radio/DtmfCodec.h"

bool CDtmfEdit::IsCodeChar(UINT ch) {
    return ch == VK_BACK || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'D') ||
           (ch >= 'a' && ch <= 'd');
}

void CDtmfEdit::SetCode(const BYTE code[kCodeLength]) {
    // Allows one typed character per code byte.
    SetLimitText(kCodeLength);
    SetWindowText(DtmfCodeToText(code));
}

void CDtmfEdit::GetCode(BYTE code[kCodeLength]) const { DtmfTextToCode(GetWindowText(), code); }

void CDtmfEdit::OnChar(UINT nChar, UINT repCnt, UINT flags) {
    if (IsCodeChar(nChar)) CEdit::OnChar(nChar, repCnt, flags);
}

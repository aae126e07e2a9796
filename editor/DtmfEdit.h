#pragma once
// The DTMF code field of the settings panel: up to five DTMF symbols, typed as 0-9 and A-D.
#include "platform/core/WinTypes.h"
#include "platform/gui/Edit.h"

class CDtmfEdit : public CEdit {
public:
    static constexpr int kCodeLength = 5;

    // Shows the code: one symbol per byte, ending at the first byte that is not a symbol.
    void SetCode(const BYTE code[kCodeLength]);
    // Reads the field back; every byte from the first position without a symbol is 0xFF.
    void GetCode(BYTE code[kCodeLength]) const;

    static bool IsCodeChar(UINT ch);

protected:
    void OnChar(UINT nChar, UINT repCnt, UINT flags) override;
};

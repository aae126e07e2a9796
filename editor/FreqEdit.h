#pragma once
// The in-place editor of the frequency columns: an edit field that takes only what can form a
// frequency in megahertz (digits and one full stop), at most nine characters.
#include <string>

#include "platform/gui/Edit.h"

class CFreqEdit : public CEdit {
public:
    static constexpr int kMaxChars = 9;

    // Shows the editor over the rectangle (the parent's client coordinates) with the cell's
    // text, all of it selected, and gives it the focus.
    void ShowAt(int left, int top, int right, int bottom, const std::string& text);
    void Hide();

    // Backspace and digits always; a full stop only while the text holds none.
    static bool IsFreqChar(UINT ch, const std::string& text);

    bool PreTranslateMessage(MSG* msg) override;

    std::string m_strStart;

protected:
    void OnChar(UINT nChar, UINT repCnt, UINT flags) override;
};

#pragma once
// The in-place list of the option columns: the two choices of one yes/no, bandwidth or power
// column. The view fills it before every ShowAt and stores each change of the selection.
#include <string>

#include "platform/gui/ComboBox.h"

class COptionCombo : public CComboBox {
public:
    void ShowAt(int left, int top, int right, int bottom, const std::string& text);
    void Hide();

    bool PreTranslateMessage(MSG* msg) override;

    std::string m_strStart;
};

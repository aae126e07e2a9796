#pragma once
// The in-place list of the signalling columns: off, every CTCSS tone, every DCS code of both
// polarities, and the two blank entries (which store off).
#include <string>

#include "platform/gui/ComboBox.h"

class CToneCombo : public CComboBox {
public:
    // Empties the list and adds the localised off text and the three signalling tables.
    void FillToneList();

    // Shows the list over the rectangle with the entry of the cell's text selected and gives it
    // the focus. A tone that no entry matches (a CTCSS tone off the table, read from a radio or
    // a file) is put in front of the list and selected, so that closing the list without a
    // choice hands back the cell's own text and nothing changes.
    void ShowAt(int left, int top, int right, int bottom, const std::string& text);
    void Hide();

    bool PreTranslateMessage(MSG* msg) override;

    // Whether the list currently carries the extra entry of an unlisted tone.
    bool HasExtraEntry() const { return m_bExtraEntry; }

    std::string m_strStart;

private:
    int FindStart(const std::string& text) const;
    void RemoveExtraEntry();

    bool m_bExtraEntry = false;
};

#pragma once
// CListCtrl: a list of rows in columns under a header (the report view), as the dialog templates
// name it "SysListView32". Besides text, a column may show a progress bar in each row
// (SetProgressColumn), and one column may take whatever width the others leave
// (StretchColumn), so a window of rows that each follow a running job needs one control.
// Every cell's tooltip is its whole text, so a text cut short by its column is still readable.
#include <string>

#include "platform/gui/Wnd.h"

// Column alignment.
enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

class CListCtrl : public CWnd {
public:
    bool Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

    // Adds a column before `col` (at the end when past the last); width in pixels. Returns the
    // new column's index, -1 on failure.
    int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = 80);
    int GetColumnCount() const;
    bool SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    std::string GetColumnHeading(int col) const;
    bool SetColumnHeading(int col, const std::string& heading);
    // The column's cells show a bar from 0 to 100 instead of text.
    void SetProgressColumn(int col);
    // The column grows and shrinks with the control; the others keep their widths.
    void StretchColumn(int col);
    // Long texts of this column lose their middle instead of their end (names that differ in
    // their tail, such as device names).
    void ElideMiddle(int col);

    int GetItemCount() const;
    // Adds a row before `item` (at the end when past the last) with the first column's text.
    // Returns the new row's index, -1 on failure.
    int InsertItem(int item, const std::string& text);
    bool DeleteItem(int item);
    bool DeleteAllItems();
    bool SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    // A cell's tooltip when it should say more than its text (empty: the text).
    bool SetItemToolTip(int item, int subItem, const std::string& text);
    std::string GetItemToolTip(int item, int subItem) const;
    // The bar of a progress column's cell, clamped to 0..100.
    bool SetItemProgress(int item, int subItem, int percent);
    int GetItemProgress(int item, int subItem) const;  // -1 for a cell that does not exist
    // Makes the row visible, scrolling the list when needed.
    bool EnsureVisible(int item);
};

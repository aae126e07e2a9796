// The grid's data: counts, geometry, cells, the current cell and the selection.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/gui/WindowClass.h"

namespace {

// The grid starts with 2 rows, so asking for 3 fixed rows is more than it has; the call succeeds
// and adds a row rather than failing, and columns grow the same way from 2 to 4.
TEST(GridCounts, FixedCountsGrowTheGridFirst) {
    CGridCtrl grid(2, 2);
    EXPECT_TRUE(grid.SetFixedRows(3));
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetFixedRowCount(), 3);
    EXPECT_TRUE(grid.SetFixedColumns(4));
    EXPECT_EQ(grid.GetColumnCount(), 4);
    // New cells exist and take part like the others.
    EXPECT_TRUE(grid.SetCellText(2, 3, "x"));
    EXPECT_EQ(grid.GetCellText(2, 3), "x");
}

// With 3 fixed rows and columns, shrinking to 2 rows and 1 column leaves fixed counts that would
// exceed the totals, so they drop to 2 and 1; row 2 is now past the end and reads as empty text.
TEST(GridCounts, ShrinkingLowersFixedCounts) {
    CGridCtrl grid(5, 5, 3, 3);
    grid.SetRows(2);
    grid.SetColumns(1);
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_EQ(grid.GetCellText(2, 0), "");
}

// GridFixture holds the 17-row, 11-column channel table, so rows 9 to 14 in columns 1 and 2 give 6
// × 2 = 12 selected cells.
TEST(GridCounts, ShrinkingBelowTheCurrentCellClearsItAndDropsRemovedCellsFromTheSelection) {
    GridFixture f;
    f.grid.SetCurrentCell(12, 2);
    f.grid.SetSelectedRange(9, 1, 14, 2);
    ASSERT_EQ(f.grid.GetSelectedCount(), 12);
    // Emptied so that only the notifications caused by SetRows are checked below.
    f.parent.notices.clear();

    f.grid.SetRows(11);
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID());
    // Rows 9 and 10 stay selected; rows 11 to 14 are gone.
    EXPECT_EQ(f.grid.GetSelectedCount(), 4);
    EXPECT_TRUE(f.grid.IsCellSelected(10, 2));
    EXPECT_FALSE(f.grid.IsCellSelected(12, 2));
    // The parent hears that the current cell left (12, 2) before it went.
    ASSERT_EQ(f.parent.Codes(), std::vector<int>{GVN_SELCHANGING});
    EXPECT_EQ(f.parent.notices[0].row, 12);

    // Growing again brings fresh, unselected cells.
    f.grid.SetRows(17);
    EXPECT_EQ(f.grid.GetCellState(12, 2), 0u);
    EXPECT_EQ(f.grid.GetCellText(12, 2), "");
    EXPECT_EQ(f.grid.GetSelectedCount(), 4);
}

// Only row 4, the last row, has formats before the grid grows to 7 rows. Column 2 passes fmt on to
// row 5 and then from row 5 to row 6. Column 0 gets 0 even though row 4 has fmt there. Column 1
// was never formatted, so it inherits 0.
TEST(GridCells, NewCellsInheritTheFormatOfTheCellAboveExceptInColumnZero) {
    CGridCtrl grid(5, 4);
    const UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    grid.SetCellFormat(4, 0, fmt);
    grid.SetCellFormat(4, 2, fmt);
    grid.SetCellFormat(4, 3, DT_RIGHT);
    grid.SetRows(7);
    struct Case {
        int row, col;
        UINT format;
    };
    const Case cases[] = {
        {5, 2, fmt}, {6, 2, fmt}, {5, 3, UINT(DT_RIGHT)}, {5, 0, 0u}, {6, 0, 0u}, {5, 1, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.GetCellFormat(c.row, c.col), c.format) << c.row << "," << c.col;

    // A new column takes the format down the column from its own row 0.
    grid.SetColumns(5);
    EXPECT_EQ(grid.GetCellFormat(3, 4), 0u);
}

// Valid indices are 0 to 2, so 3 and -1 are out of range. Getters answer with neutral values:
// empty text, -1 for sizes, 0 for state and format, and nullptr for the font. Setters return
// false. A negative height is refused even on a valid row.
TEST(GridCells, OutOfRangeRequestsAreRefused) {
    CGridCtrl grid(3, 3, 1, 1);
    grid.SetCellText(0, 0, "corner");
    EXPECT_EQ(grid.GetCellText(-1, 0), "");
    EXPECT_EQ(grid.GetCellText(0, 3), "");
    EXPECT_EQ(grid.GetRowHeight(3), -1);
    EXPECT_EQ(grid.GetRowHeight(-1), -1);
    EXPECT_EQ(grid.GetColumnWidth(3), -1);
    EXPECT_EQ(grid.GetCellState(3, 0), 0u);
    EXPECT_EQ(grid.GetCellFormat(0, -1), 0u);
    EXPECT_FALSE(grid.SetCellText(3, 0, "x"));
    EXPECT_FALSE(grid.SetCellState(0, 3, GVIS_SELECTED));
    EXPECT_FALSE(grid.SetRowHeight(0, -1));
    EXPECT_FALSE(grid.SetColumnWidth(3, 10));
    EXPECT_FALSE(grid.SetCellTextColour(-1, -1, RGB(1, 2, 3)));
    EXPECT_EQ(grid.GetCellFont(3, 3), nullptr);
    // Row 5 lies past the three rows, so both calls fail whatever the column holds.
    GridItem item;
    item.row = 5;
    item.mask = GVIF_TEXT;
    EXPECT_FALSE(grid.SetCellItem(&item));
    EXPECT_FALSE(grid.GetCellItem(&item));
    CRect r;
    EXPECT_FALSE(grid.CellRect(0, 3, &r));
    EXPECT_FALSE(grid.IsCellEditable(3, 3));
    // A current cell outside the grid is refused too.
    grid.SetCurrentCell(1, 1);
    // SetCurrentCell returns the cell that is current afterwards, so a refused move returns (1,
    // 1). Making a cell current does not select it.
    EXPECT_EQ(grid.SetCurrentCell(7, 7), CCellID(1, 1));
    EXPECT_EQ(grid.GetCurrentCell(), CCellID(1, 1));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

// The mask picks which fields are written and read. The colour is left out of the mask, so it
// reads back as CLR_DEFAULT. A cell without a font of its own reports the grid's font.
TEST(GridCells, ItemRecordSetsAndReadsTheFieldsItsMaskNames) {
    CGridCtrl grid(3, 3);
    GridItem in;
    in.row = 1;
    in.col = 2;
    in.mask = GVIF_TEXT | GVIF_FORMAT;
    in.strText = "146.52000";
    in.nFormat = 0x25;
    in.crFgClr = RGB(1, 2, 3);  // not in the mask
    ASSERT_TRUE(grid.SetCellItem(&in));

    GridItem out;
    out.row = 1;
    out.col = 2;
    out.mask = GVIF_ALL;
    ASSERT_TRUE(grid.GetCellItem(&out));
    EXPECT_EQ(out.strText, "146.52000");
    EXPECT_EQ(out.nFormat, 0x25u);
    EXPECT_EQ(out.crFgClr, CLR_DEFAULT);
    EXPECT_EQ(out.iImage, -1);
    EXPECT_EQ(std::string(out.lfFont.lfFaceName), std::string(grid.GetGridLogFont().lfFaceName));

    // The selected bit set through the record joins the selection like any other.
    in.mask = GVIF_STATE;
    in.state = GVIS_SELECTED | GVIS_READONLY;
    grid.SetCellItem(&in);
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    EXPECT_FALSE(grid.IsCellEditable(1, 2));
    // An all-negative range is invalid and empties the selection; only the selected bit is
    // cleared, so the read-only bit stays.
    grid.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(grid.GetCellState(1, 2), UINT(GVIS_READONLY));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

// Ranges include both ends: rows 1 to 2 across columns 1 to 3 give 2 × 3 = 6 cells, and rows 2 to
// 4 in column 2 give 3.
TEST(GridSelection, RangesAndTheSelectionSwitch) {
    CGridCtrl grid(6, 6, 1, 1);
    grid.SetSelectedRange(1, 1, 2, 3);
    EXPECT_EQ(grid.GetSelectedCount(), 6);
    grid.SetSelectedRange(2, 2, 4, 2);  // replaces the old range
    EXPECT_EQ(grid.GetSelectedCount(), 3);
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    EXPECT_TRUE(grid.GetCellState(4, 2) & GVIS_SELECTED);
    grid.SetSelectedRange(3, 3, 2, 2);  // reversed: empties the selection
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    grid.SetSelectedRange(1, 1, 9, 1);  // past the end: also invalid
    EXPECT_EQ(grid.GetSelectedCount(), 0);

    grid.SetSelectedRange(1, 1, 1, 1);
    grid.m_bEnableSelection = false;
    grid.SetSelectedRange(2, 2, 3, 3);  // ignored while switched off
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    grid.ClearSelection();
    EXPECT_EQ(grid.GetSelectedCount(), 1);  // so is clearing
    grid.m_bEnableSelection = true;
    // ClearSelection also resets the current cell to an empty CCellID and clears its state bit.
    grid.SetCurrentCell(2, 2);
    grid.ClearSelection();
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_EQ(grid.GetCurrentCell(), CCellID());
    EXPECT_EQ(grid.GetCellState(2, 2), 0u);  // the current bit went with it
}

// Fixed parts are 28 pixels high and 40 wide. The total height is 28 + 16 × 21 = 364 and the total
// width is 40 + 95 + 60 + 95 + 60 + 300 = 650. Cell (1, 1) spans x 40 to 40 + 95 - 1 = 134, and
// column 2 begins at 135. A point at y = 364 is one pixel past the last row. Without fixedAllowed,
// (100, 100) falls in column 1 (x 40 to 134) and row 4 (y 91 to 111).
TEST(GridGeometry, SumsRectanglesAndPointsOfTheChannelTable) {
    CGridCtrl grid;
    ShapeLikeChannelTable(grid);
    EXPECT_EQ(grid.FixedRowsHeight(), 28);
    EXPECT_EQ(grid.FixedColumnsWidth(), 40);
    EXPECT_EQ(grid.TotalHeight(), 28 + 16 * 21);
    EXPECT_EQ(grid.TotalWidth(), 40 + 95 + 60 + 95 + 60 + 6 * 50);

    CRect r;
    ASSERT_TRUE(grid.CellRect(1, 1, &r));
    EXPECT_EQ(r, CRect(40, 28, 134, 48));  // both edges inclusive
    ASSERT_TRUE(grid.CellRect(0, 0, &r));
    EXPECT_EQ(r, CRect(0, 0, 39, 27));

    struct Case {
        CPoint p;
        bool fixedAllowed;
        CCellID cell;
    };
    const Case cases[] = {
        {{0, 0}, true, {0, 0}},     {{39, 27}, true, {0, 0}},   {{40, 28}, true, {1, 1}},
        {{134, 48}, true, {1, 1}},  {{135, 49}, true, {2, 2}},  {{-1, 5}, true, {}},
        {{5, -1}, true, {}},        {{954, 40}, true, {}},      {{100, 28 + 16 * 21}, true, {}},
        {{100, 10}, false, {}},     {{10, 100}, false, {}},     {{100, 100}, false, {4, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.CellFromPoint(c.p, c.fixedAllowed), c.cell) << c.p.x << "," << c.p.y;
}

// Creating a grid object registers the window class. The control made from that class with id 1016
// is then bound by SubclassDlgItem, and until that happens the defaults are a row height of 30 and
// a margin of 0.
TEST(GridBinding, TemplateControlOfTheGridClassIsBoundWithTheGridFont) {
    CGridCtrl grid;  // constructing registers the class a template names
    ASSERT_TRUE(IsWindowClassRegistered("MFCGridCtrl"));
    CWnd form;
    ASSERT_TRUE(form.Create("", CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_NE(CreateRegisteredWindow("MFCGridCtrl", "", CRect(5, 5, 305, 205), &form, 1016),
              nullptr);
    EXPECT_EQ(grid.GetDefaultRowHeight(), 30);
    EXPECT_EQ(grid.GetMargin(), 0);

    ASSERT_TRUE(grid.SubclassDlgItem(1016, &form));
    EXPECT_EQ(form.GetDlgItem(1016), &grid);
    // Binding applied the font: margin = a space, rows = text height + leading + 2 margins.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(grid.GetFont());
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int space = dc.GetTextExtent(" ").cx;
    EXPECT_GT(space, 0);
    EXPECT_EQ(grid.GetMargin(), space);
    EXPECT_EQ(grid.GetDefaultRowHeight(), tm.tmHeight + tm.tmExternalLeading + 2 * space);
    // As an example, a space 4 pixels wide and an average character width of 7 would give 2 × (42
    // + 4) = 92.
    EXPECT_EQ(grid.GetDefaultColumnWidth(), 2 * (6 * tm.tmAveCharWidth + space));
    // The font reported through WM_GETFONT is the same object that GetFont returns.
    EXPECT_EQ(reinterpret_cast<CFont*>(grid.SendMessage(WM_GETFONT)), grid.GetFont());

    // Rows added later get the new default; existing geometry is kept.
    grid.SetRows(1);
    EXPECT_EQ(grid.GetRowHeight(0), grid.GetDefaultRowHeight());
}

}  // namespace

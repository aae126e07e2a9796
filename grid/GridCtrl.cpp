/*
 * Runs a spreadsheet-like grid window: a row-major table of owned cells with per-row heights and
 * per-column widths, whose first rows and columns are fixed as headers. Scroll positions are pixel
 * offsets into the non-fixed area, and GetTopleftNonFixedCell turns them into the first shown
 * cell; CellOrigin, CellFromPoint, OnDraw and the scroll handlers all derive their geometry from
 * it. Selection is held twice, as each cell's GVIS_SELECTED bit and as m_SelectedCellMap, and
 * SetCellState keeps the two in step, while m_PrevSelectedCellMap holds the cells kept under Ctrl.
 * Mouse handling is a small state machine in m_MouseMode that hover and press set and release
 * resets.
 */
#include "grid/GridCtrl.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gui/SysInfo.h"
#include "platform/gui/WindowClass.h"

namespace {

// The class styles ask for double-click messages and a full repaint whenever the width or height
// changes.
constexpr WindowClassInfo kGridClass{CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_3DFACE};

// Registered at load as well, so that a template naming the class can be built before the first
// grid object exists.
const bool g_gridClassRegistered = RegisterWindowClass(GRIDCTRL_CLASSNAME, kGridClass);

// The high bit of GetKeyState is set while the key is down. A held Ctrl makes OnGetDlgCode leave
// Tab to the dialog.
bool ShiftHeld() { return GetKeyState(VK_SHIFT) & 0x8000; }
bool CtrlHeld() { return GetKeyState(VK_CONTROL) & 0x8000; }

}  // namespace

// Builds an nRows by nCols grid. The counts pass through SetRows, SetColumns and the fixed
// setters, so their rules apply, and a fixed count larger than the grid grows it.
CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) {
    // Dialog templates name the grid by its class; the class paints nothing but its background
    // and leaves the pointer shape to the grid.
    if (!RegisterWindowClass(GRIDCTRL_CLASSNAME, kGridClass))
        throw std::runtime_error("the grid's window class cannot be registered");

    // The system colours are kept as a snapshot, so that OnSysColorChange can tell which of the
    // grid's colours still follow the system and which were set to something else.
    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = GetSysColor(COLOR_WINDOW);
    m_cr3DFace = GetSysColor(COLOR_3DFACE);
    m_crShadow = GetSysColor(COLOR_3DSHADOW);

    m_crGridColour = m_crShadow;
    m_crTextColour = m_crWindowText;
    m_crTextBkColour = m_crWindowColour;
    m_crBkColour = m_crShadow;
    m_crFixedTextColour = m_crWindowText;
    m_crFixedBkColour = m_cr3DFace;

    // Rows scrolled per wheel notch. OnMouseWheel treats WHEEL_PAGESCROLL as one page per notch,
    // and OnSettingChange refreshes this value.
    m_nRowsPerWheelNotch = platform::GetWheelScrollLines();

    // The message box font is the grid's starting font, and CreateCell copies m_Logfont into every
    // new cell.
    GetMessageBoxFont(&m_Logfont);
    m_Font.CreateFontIndirect(&m_Logfont);
    // Until a font is applied, a new column is as wide as that rule makes it for this font.
    {
        CDC dc;
        if (dc.CreateCompatibleDC(nullptr)) {
            dc.SelectObject(&m_Font);
            TEXTMETRIC tm;
            dc.GetTextMetrics(&tm);
            // The width is twice six average characters plus one space. With an average width of 7
            // and a space of 4 pixels, 2 * (42 + 4) = 92 pixels. OnSetFont recomputes it by the
            // same rule.
            m_nDefCellWidth = 2 * (6 * tm.tmAveCharWidth + dc.GetTextExtent(" ").cx);
        }
        // Falls back to 80 pixels whenever the measurement left no positive width.
        if (m_nDefCellWidth <= 0) m_nDefCellWidth = 80;
    }

    // Row and column counts are set first, then the fixed counts, which grow the grid only if they
    // exceed it.
    SetRows(nRows);
    SetColumns(nCols);
    SetFixedRows(nFixedRows);
    SetFixedColumns(nFixedCols);

    m_SelectedCellMap.clear();
    m_PrevSelectedCellMap.clear();
}

// Drawing is switched off first, so the Draw and Invalidate paths that check m_bAllowDraw stay
// quiet while the cells and the window go away.
CGridCtrl::~CGridCtrl() {
    m_bAllowDraw = false;
    for (auto& row : m_RowData) row.clear();
    m_RowData.clear();
    DestroyWindow();
    m_Font.DeleteObject();
}

// Creates the window, then runs PreSubclassWindow itself to apply the font and scroll bars.
// Returns false only when the window cannot be created.
bool CGridCtrl::Create(const CRect& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create("", rect, parent, id)) return false;
    PreSubclassWindow();
    return true;
}

// Applies m_Logfont through OnSetFont, which recomputes the margin and default sizes and copies
// the font to every cell. It then sizes the scroll bars for the new window.
void CGridCtrl::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    CFont font;
    font.CreateFontIndirect(&m_Logfont);
    OnSetFont(&font, false);
    ResetScrollBars();
}

// WM_GETFONT is answered with a pointer to m_Font cast into the result and is not passed to the
// base procedure.
LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(&m_Font);
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- counts and cells -----------------------------------------------------------------------

CGridCtrlCell* CGridCtrl::CreateCell(int nRow, int nCol) {
    // Returns a new cell for the caller to own; SetRows and SetColumns store it in m_RowData. A
    // cell below row 0 and right of column 0 takes the format of the cell above it, so new rows
    // continue each column's formatting. Row 0 and column 0 keep the default format.
    auto* cell = new CGridCtrlCell;
    cell->lfFont = m_Logfont;
    if (nRow > 0 && nCol > 0 && nCol < m_nCols) cell->nFormat = GetCellFormat(nRow - 1, nCol);
    return cell;
}

// The state is cleared through SetCellState, so a selected cell also leaves m_SelectedCellMap.
// Only text and state are reset; colours, format and font stay.
void CGridCtrl::EmptyCell(CGridCtrlCell* cell, int nRow, int nCol) {
    SetCellState(nRow, nCol, 0);
    cell->szText.clear();
}

// Returns null for any position outside the current counts. Every per-cell setter and getter below
// relies on this to refuse the request.
CGridCtrlCell* CGridCtrl::GetCell(int nRow, int nCol) const {
    if (!IsValid(nRow, nCol)) return nullptr;
    return m_RowData[nRow][nCol].get();
}

bool CGridCtrl::IsValid(int nRow, int nCol) const {
    return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols;
}

// CCellRange::IsValid already proves the corners non-negative and ordered, so only the maxima need
// checking against the counts.
bool CGridCtrl::IsValid(const CCellRange& r) const {
    return r.IsValid() && r.GetMaxRow() < m_nRows && r.GetMaxCol() < m_nCols;
}

// After a shrink, drops cells that now lie outside the grid from the Ctrl set, so a later growth
// of the grid cannot bring them back into the selection.
void CGridCtrl::DropRemovedFromCtrlSet() {
    for (auto it = m_PrevSelectedCellMap.begin(); it != m_PrevSelectedCellMap.end();)
        it = IsValid(it->second) ? std::next(it) : m_PrevSelectedCellMap.erase(it);
}

// A negative count is refused and an equal count changes nothing. Any other count returns true.
bool CGridCtrl::SetRows(int nRows) {
    if (nRows < 0) return false;
    if (nRows == m_nRows) return true;
    // Fixed rows never exceed the row count, which FixedRowsHeight and the drawing loops rely on.
    if (nRows < m_nFixedRows) m_nFixedRows = nRows;
    // A current cell in a removed row is dropped first, so its GVN_SELCHANGING goes out while that
    // row still exists.
    if (m_idCurrentCell.row >= nRows) SetCurrentCell(-1, -1);

    // Cells in the rows about to go are emptied while m_nRows still counts them, because GetCell
    // and SetCellState refuse positions beyond it. Emptying them takes them out of
    // m_SelectedCellMap.
    if (nRows < m_nRows) {
        for (int row = nRows; row < m_nRows; ++row)
            for (int col = 0; col < m_nCols; ++col)
                if (CGridCtrlCell* cell = GetCell(row, col)) EmptyCell(cell, row, col);
    }
    const int oldRows = m_nRows;
    m_RowData.resize(nRows);
    m_arRowHeights.resize(nRows);
    m_nRows = nRows;
    // Each new row gets the default height and a fresh cell per column. Creating the rows in order
    // lets CreateCell copy each format from the row made just above.
    for (int row = oldRows; row < nRows; ++row) {
        m_arRowHeights[row] = UINT(m_nDefCellHeight);
        m_RowData[row].resize(m_nCols);
        for (int col = 0; col < m_nCols; ++col) m_RowData[row][col].reset(CreateCell(row, col));
    }
    DropRemovedFromCtrlSet();
    // A grid that is not drawing skips the repaint; the next SetDrawing(true) repaints it.
    if (m_bAllowDraw) Invalidate();
    return true;
}

bool CGridCtrl::SetColumns(int nCols) {
    if (nCols < 0) return false;
    if (nCols == m_nCols) return true;
    if (nCols < m_nFixedCols) m_nFixedCols = nCols;
    if (m_idCurrentCell.col >= nCols) SetCurrentCell(-1, -1);

    // As in SetRows, removed cells are emptied while m_nCols still counts them.
    if (nCols < m_nCols) {
        for (int row = 0; row < m_nRows; ++row)
            for (int col = nCols; col < m_nCols; ++col)
                if (CGridCtrlCell* cell = GetCell(row, col)) EmptyCell(cell, row, col);
    }
    const int oldCols = m_nCols;
    // m_nCols is raised before the new cells are made, because CreateCell checks the column
    // against it; this lets new columns copy the format of the cell above.
    m_nCols = nCols;
    for (auto& row : m_RowData) row.resize(nCols);
    m_arColWidths.resize(nCols);
    // New columns start at the default width, and existing widths are kept.
    for (int col = oldCols; col < nCols; ++col) m_arColWidths[col] = UINT(m_nDefCellWidth);
    for (int row = 0; row < m_nRows; ++row)
        for (int col = oldCols; col < nCols; ++col)
            m_RowData[row][col].reset(CreateCell(row, col));
    DropRemovedFromCtrlSet();
    if (m_bAllowDraw) Invalidate();
    return true;
}

// Grows the row count when the fixed rows would exceed it. For example, SetFixedRows(2) on a
// one-row grid first calls SetRows(2).
bool CGridCtrl::SetFixedRows(int n) {
    if (n < 0) return false;
    if (m_nRows < n && !SetRows(n)) return false;
    // A current cell that would fall inside the fixed rows is dropped. With no current cell, -1 <
    // n holds, but SetCurrentCell returns at once because the cell is unchanged.
    if (m_idCurrentCell.row < n) SetCurrentCell(-1, -1);
    m_nFixedRows = n;
    if (m_bAllowDraw) Invalidate();
    return true;
}

bool CGridCtrl::SetFixedColumns(int n) {
    if (n < 0) return false;
    if (m_nCols < n && !SetColumns(n)) return false;
    if (m_idCurrentCell.col < n) SetCurrentCell(-1, -1);
    m_nFixedCols = n;
    if (m_bAllowDraw) Invalidate();
    return true;
}

// ---- geometry -------------------------------------------------------------------------------

int CGridCtrl::GetRowHeight(int nRow) const {
    // Returns -1 for a row outside the grid; the summing helpers below stay within the counts.
    if (nRow < 0 || nRow >= m_nRows) return -1;
    return int(m_arRowHeights[nRow]);
}

int CGridCtrl::GetColumnWidth(int nCol) const {
    if (nCol < 0 || nCol >= m_nCols) return -1;
    return int(m_arColWidths[nCol]);
}

// A height of zero is accepted and a negative one refused. Nothing is redrawn and the scroll bars
// are left as they are, so callers follow with ResetScrollBars and Invalidate, as OnLButtonUp
// does.
bool CGridCtrl::SetRowHeight(int nRow, int height) {
    if (nRow < 0 || nRow >= m_nRows || height < 0) return false;
    m_arRowHeights[nRow] = UINT(height);
    return true;
}

bool CGridCtrl::SetColumnWidth(int nCol, int width) {
    if (nCol < 0 || nCol >= m_nCols || width < 0) return false;
    m_arColWidths[nCol] = UINT(width);
    return true;
}

// Sums the header row heights in pixels. Because m_nFixedRows never exceeds m_nRows, the -1 of
// GetRowHeight never enters the sum.
int CGridCtrl::FixedRowsHeight() const {
    int h = 0;
    for (int i = 0; i < m_nFixedRows; ++i) h += GetRowHeight(i);
    return h;
}

int CGridCtrl::FixedColumnsWidth() const {
    int w = 0;
    for (int i = 0; i < m_nFixedCols; ++i) w += GetColumnWidth(i);
    return w;
}

// The totals include the fixed rows and columns; ResetScrollBars subtracts those to get the
// scrollable extent.
int CGridCtrl::TotalHeight() const {
    int h = 0;
    for (int i = 0; i < m_nRows; ++i) h += GetRowHeight(i);
    return h;
}

int CGridCtrl::TotalWidth() const {
    int w = 0;
    for (int i = 0; i < m_nCols; ++i) w += GetColumnWidth(i);
    return w;
}

// ---- cell fields ----------------------------------------------------------------------------

bool CGridCtrl::SetCellItem(const GridItem* item) {
    // Copies only the fields whose GVIF_ bit is set in item->mask. Fails for a null item or a
    // position outside the grid.
    if (!item) return false;
    CGridCtrlCell* cell = GetCell(item->row, item->col);
    if (!cell) return false;
    if (item->mask & GVIF_TEXT) cell->szText = item->strText;
    if (item->mask & GVIF_PARAM) cell->lParam = item->lParam;
    if (item->mask & GVIF_IMAGE) cell->iImage = item->iImage;
    // Through SetCellState, so that the set of selected cells follows the selected bit.
    if (item->mask & GVIF_STATE) SetCellState(item->row, item->col, item->state);
    if (item->mask & GVIF_FORMAT) cell->nFormat = item->nFormat;
    if (item->mask & GVIF_BKCLR) cell->crBkClr = item->crBkClr;
    if (item->mask & GVIF_FGCLR) cell->crFgClr = item->crFgClr;
    if (item->mask & GVIF_FONT) cell->lfFont = item->lfFont;
    return true;
}

// Fills only the masked fields; the text comes through GetCellText.
bool CGridCtrl::GetCellItem(GridItem* item) const {
    if (!item) return false;
    const CGridCtrlCell* cell = GetCell(item->row, item->col);
    if (!cell) return false;
    if (item->mask & GVIF_TEXT) item->strText = GetCellText(item->row, item->col);
    if (item->mask & GVIF_PARAM) item->lParam = cell->lParam;
    if (item->mask & GVIF_IMAGE) item->iImage = cell->iImage;
    if (item->mask & GVIF_STATE) item->state = cell->state;
    if (item->mask & GVIF_FORMAT) item->nFormat = cell->nFormat;
    if (item->mask & GVIF_BKCLR) item->crBkClr = cell->crBkClr;
    if (item->mask & GVIF_FGCLR) item->crFgClr = cell->crFgClr;
    if (item->mask & GVIF_FONT) item->lfFont = cell->lfFont;
    return true;
}

bool CGridCtrl::SetCellText(int nRow, int nCol, const std::string& text) {
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->szText = text;
    return true;
}

std::string CGridCtrl::GetCellText(int nRow, int nCol) const {
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    return cell ? cell->szText : std::string();
}

// m_SelectedCellMap follows the GVIS_SELECTED bit. The key is removed when the bit goes from set
// to clear, and inserted or overwritten whenever it is set. Every change of selected state must
// pass through here to keep the two in step.
bool CGridCtrl::SetCellState(int nRow, int nCol, UINT state) {
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    const DWORD key = CellKey(nRow, nCol);
    if ((cell->state & GVIS_SELECTED) && !(state & GVIS_SELECTED)) m_SelectedCellMap.erase(key);
    if (state & GVIS_SELECTED) m_SelectedCellMap[key] = CCellID(nRow, nCol);
    cell->state = state;
    return true;
}

UINT CGridCtrl::GetCellState(int nRow, int nCol) const {
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    return cell ? cell->state : 0;
}

// The format is later passed to DrawText as its flags when the cell is painted.
bool CGridCtrl::SetCellFormat(int nRow, int nCol, UINT format) {
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->nFormat = format;
    return true;
}

UINT CGridCtrl::GetCellFormat(int nRow, int nCol) const {
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    return cell ? cell->nFormat : 0;
}

bool CGridCtrl::SetCellTextColour(int nRow, int nCol, COLORREF colour) {
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->crFgClr = colour;
    return true;
}

bool CGridCtrl::SetCellBkColour(int nRow, int nCol, COLORREF colour) {
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->crBkClr = colour;
    return true;
}

// Fails on a null font as well as on a bad position. The LOGFONT is copied, and a font is made
// from it at each paint.
bool CGridCtrl::SetCellFont(int nRow, int nCol, const LOGFONT* lf) {
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell || !lf) return false;
    cell->lfFont = *lf;
    return true;
}

// The pointer refers into the cell and is usable only while that cell exists.
const LOGFONT* CGridCtrl::GetCellFont(int nRow, int nCol) const {
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    return cell ? &cell->lfFont : nullptr;
}

// ---- drawing switch and redraws -------------------------------------------------------------

void CGridCtrl::SetDrawing(bool allow, bool resetScrollBars) {
    // Invalidates only on a switch from off to on. ResetScrollBars does nothing while drawing is
    // off, so asking for it together with allow = false has no effect.
    const bool was = m_bAllowDraw;
    m_bAllowDraw = allow;
    if (allow && !was) Invalidate();
    if (resetScrollBars) ResetScrollBars();
}

// Does nothing unless drawing is on, the window exists and the cell is inside the grid. A cell
// scrolled out above or to the left has no rectangle and is skipped as well.
void CGridCtrl::InvalidateCell(int nRow, int nCol, int widen) {
    if (!m_bAllowDraw || !IsWindow() || !IsValid(nRow, nCol)) return;
    CRect rect;
    if (!CellRect(nRow, nCol, &rect)) return;
    // The cell's rectangle includes its right and bottom pixels.
    rect.right += 1 + widen;
    rect.bottom += 1 + widen;
    // A widen of 1, as SetSelectedRange passes, grows the area one more pixel right and down. A
    // cell spanning pixels 0..79 then invalidates up to right = 81.
    InvalidateRect(&rect, true);
}

void CGridCtrl::RedrawCell(int nRow, int nCol) { InvalidateCell(nRow, nCol, 0); }

// Every cell of the row is redrawn, fixed ones included.
void CGridCtrl::RedrawRow(int nRow) {
    for (int col = 0; col < m_nCols; ++col) RedrawCell(nRow, col);
}

void CGridCtrl::RedrawColumn(int nCol) {
    for (int row = 0; row < m_nRows; ++row) RedrawCell(row, nCol);
}

// ---- current cell and selection -------------------------------------------------------------

CCellID CGridCtrl::SetCurrentCell(int nRow, int nCol) {
    // Returns the previous current cell. It returns the unchanged one when the request is the same
    // cell or lies outside the grid and is not (-1, -1).
    const CCellID cell(nRow, nCol);
    if (cell == m_idCurrentCell) return m_idCurrentCell;
    // A cell outside the grid is refused like every other out-of-range request; (-1, -1) is
    // "no current cell".
    if (!IsValid(cell) && !(nRow == -1 && nCol == -1)) return m_idCurrentCell;

    const CCellID prev = m_idCurrentCell;
    // m_idCurrentCell already holds the new cell while the old one is notified and redrawn, so
    // anything that reads the current cell during GVN_SELCHANGING gets the new one.
    m_idCurrentCell = cell;

    if (IsValid(prev)) {
        SendMessageToParent(prev.row, prev.col, GVN_SELCHANGING);
        SetCellState(prev.row, prev.col, GetCellState(prev.row, prev.col) & ~GVIS_FOCUSED);
        RedrawCell(prev);
        // The header cells of the old column and row are redrawn too, because DrawFixedCell raises
        // the headers in the current cell's row and column.
        if (prev.col != m_idCurrentCell.col)
            for (int row = 0; row < m_nFixedRows; ++row) RedrawCell(row, prev.col);
        if (prev.row != m_idCurrentCell.row)
            for (int col = 0; col < m_nFixedCols; ++col) RedrawCell(prev.row, col);
    }
    if (IsValid(m_idCurrentCell)) {
        const CCellID cur = m_idCurrentCell;
        SetCellState(cur.row, cur.col, GetCellState(cur.row, cur.col) | GVIS_FOCUSED);
        RedrawCell(cur);
        if (prev.col != cur.col)
            for (int row = 0; row < m_nFixedRows; ++row) RedrawCell(row, cur.col);
        if (prev.row != cur.row)
            for (int col = 0; col < m_nFixedCols; ++col) RedrawCell(cur.row, col);
        // GVN_SELCHANGED is sent only after the new cell carries GVIS_FOCUSED and is queued for
        // repaint.
        SendMessageToParent(cur.row, cur.col, GVN_SELCHANGED);
    }
    return prev;
}

// Answers from m_SelectedCellMap, so a position outside the grid simply counts as not selected.
bool CGridCtrl::IsCellSelected(int nRow, int nCol) const {
    return m_SelectedCellMap.count(CellKey(nRow, nCol)) != 0;
}

// Makes the selection the Ctrl set plus the given rectangle. A range that is not valid inside the
// grid, such as all -1, leaves just the Ctrl set. Does nothing while selection is disabled.
void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol,
                                 bool bForceRepaint) {
    if (!m_bEnableSelection) return;
    // Without a forced repaint, each invalidated area is widened by one pixel (see
    // InvalidateCell).
    const int widen = bForceRepaint ? 0 : 1;
    const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);
    const bool validRange = IsValid(range);

    // Iterates a copy, because SetCellState erases each entry from m_SelectedCellMap as its bit is
    // cleared.
    const auto selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected) {
        if (!IsValid(cell)) continue;
        SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) & ~GVIS_SELECTED);
        // Cells that leave the selection are repainted here. Cells inside the new range are
        // repainted when the last loop sets them again.
        if (!validRange || !range.InRange(cell)) InvalidateCell(cell.row, cell.col, widen);
    }
    // Cells held under Ctrl come back selected whether or not they lie in the range.
    for (const auto& [key, cell] : m_PrevSelectedCellMap) {
        if (!IsValid(cell)) continue;
        SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | GVIS_SELECTED);
        InvalidateCell(cell.row, cell.col, widen);
    }
    if (!validRange) return;
    for (int row = nMinRow; row <= nMaxRow; ++row) {
        for (int col = nMinCol; col <= nMaxCol; ++col) {
            const UINT state = GetCellState(row, col);
            // Cells already reselected from the Ctrl set are skipped, so each cell is set and
            // invalidated only once.
            if (state & GVIS_SELECTED) continue;
            SetCellState(row, col, state | GVIS_SELECTED);
            InvalidateCell(row, col, widen);
        }
    }
}

// Clears the range and the current cell. Cells still held in m_PrevSelectedCellMap are selected
// again by SetSelectedRange.
void CGridCtrl::ClearSelection() {
    SetSelectedRange(-1, -1, -1, -1, false);
    SetCurrentCell(-1, -1);
}

// Selects the rectangle spanned by the selection start and the cell, whichever corner each one is.
// Start (5, 3) and cell (2, 4) give rows 2..5 and columns 3..4. A header cell or a missing start
// selects nothing.
void CGridCtrl::SelectCells(const CCellID& cell) {
    if (cell.row < m_nFixedRows || cell.col < m_nFixedCols) return;
    if (!IsValid(m_SelectionStartCell)) return;
    SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row),
                     std::min(m_SelectionStartCell.col, cell.col),
                     std::max(m_SelectionStartCell.row, cell.row),
                     std::max(m_SelectionStartCell.col, cell.col));
}

// Turns the current mouse mode into a selection. Column and row modes take every non-fixed row or
// column between the start and the cell, with the near edge clamped to the first non-fixed one:
// start column 0 dragged to column 3 with one fixed column selects columns 1..3. In row selection
// a column gesture is ignored, and a cell gesture only clears back to the Ctrl set.
void CGridCtrl::OnSelecting(const CCellID& cell) {
    if (!m_bEnableSelection) return;
    switch (m_MouseMode) {
        case MOUSE_SELECT_ALL:
            // Selects every non-fixed cell; no start cell is needed.
            SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
            break;
        case MOUSE_SELECT_COL:
            if (m_bRowSelection || !IsValid(m_SelectionStartCell)) return;
            SetSelectedRange(m_nFixedRows,
                             std::max(m_nFixedCols, std::min(m_SelectionStartCell.col, cell.col)),
                             m_nRows - 1, std::max(m_SelectionStartCell.col, cell.col));
            break;
        case MOUSE_SELECT_ROW:
            if (!IsValid(m_SelectionStartCell)) return;
            SetSelectedRange(std::max(m_nFixedRows, std::min(m_SelectionStartCell.row, cell.row)),
                             m_nFixedCols, std::max(m_SelectionStartCell.row, cell.row),
                             m_nCols - 1);
            break;
        case MOUSE_SELECT_CELLS:
            if (m_bRowSelection) SetSelectedRange(-1, -1, -1, -1);
            else SelectCells(cell);
            break;
        default: break;
    }
}

// Returns ascending row numbers that have at least one selected non-fixed cell. The break lists
// each row once.
std::vector<int> CGridCtrl::GetSelectedRows() const {
    std::vector<int> rows;
    for (int row = m_nFixedRows; row < m_nRows; ++row) {
        for (int col = m_nFixedCols; col < m_nCols; ++col) {
            if (IsCellSelected(row, col)) {
                rows.push_back(row);
                break;
            }
        }
    }
    return rows;
}

// The Ctrl set becomes the present selection while Ctrl is held and is emptied otherwise. A
// following SetSelectedRange therefore either adds to the selection or replaces it.
void CGridCtrl::SelectionToCtrlSet() {
    m_PrevSelectedCellMap.clear();
    if (GetKeyState(VK_CONTROL) & 0x8000) m_PrevSelectedCellMap = m_SelectedCellMap;
}

// Only sets flags; OnMouseMove checks them before offering a divider.
void CGridCtrl::EnableRowColumnResize(bool rows, bool columns) {
    m_bAllowRowResize = rows;
    m_bAllowColumnResize = columns;
}

// ---- positions ------------------------------------------------------------------------------

CCellID CGridCtrl::GetTopleftNonFixedCell() const {
    // Converts the pixel scroll positions into the first non-fixed column and row that start at or
    // after them, never going past the last one. With one fixed column, 50-pixel columns 1..4 and
    // hpos 60, column 1 covers 0..50 and column 2 covers 50..100, so the result is column 3.
    const int vpos = GetScrollPos(SB_VERT), hpos = GetScrollPos(SB_HORZ);
    int col = m_nFixedCols, right = 0;
    while (right < hpos && col < m_nCols - 1) right += GetColumnWidth(col++);
    int row = m_nFixedRows, top = 0;
    while (top < vpos && row < m_nRows - 1) top += GetRowHeight(row++);
    return CCellID(row, col);
}

// Walks from the top-left non-fixed cell, adding heights and widths until the client edge is
// reached, so the last row or column may show only in part. visibleRect, when given, ends at the
// client edge, or where the last cell ends if the cells stop short of it.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(CRect* visibleRect) const {
    CRect client;
    GetClientRect(&client);
    const CCellID topLeft = GetTopleftNonFixedCell();

    int bottom = FixedRowsHeight();
    int row = topLeft.row;
    for (; row < m_nRows; ++row) {
        bottom += GetRowHeight(row);
        if (bottom >= client.bottom) {
            bottom = client.bottom;
            break;
        }
    }
    // With no non-fixed rows the top-left row equals m_nRows. maxRow then falls below minRow and
    // the range is invalid, which ResetScrollBars tests.
    const int maxRow = std::min(row, m_nRows - 1);

    int right = FixedColumnsWidth();
    int col = topLeft.col;
    for (; col < m_nCols; ++col) {
        right += GetColumnWidth(col);
        if (right >= client.right) {
            right = client.right;
            break;
        }
    }
    const int maxCol = std::min(col, m_nCols - 1);

    if (visibleRect) *visibleRect = CRect(client.left, client.top, right, bottom);
    return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

// Fixed cells are placed from the client origin. Non-fixed cells start after the fixed width and
// height and count from the top-left shown cell. A non-fixed cell scrolled out above or to the
// left gets no origin, while one below or right of the view gets an origin past the client edge.
bool CGridCtrl::CellOrigin(int nRow, int nCol, CPoint* origin) const {
    if (!IsValid(nRow, nCol)) return false;
    CCellID topLeft;
    // The scroll state is read only when the cell has a non-fixed coordinate. A pure header cell
    // leaves topLeft at (-1, -1), which no later check uses.
    if (nCol >= m_nFixedCols || nRow >= m_nFixedRows) topLeft = GetTopleftNonFixedCell();
    if ((nRow >= m_nFixedRows && nRow < topLeft.row) ||
        (nCol >= m_nFixedCols && nCol < topLeft.col))
        return false;
    CPoint p;
    if (nCol < m_nFixedCols) {
        for (int i = 0; i < nCol; ++i) p.x += GetColumnWidth(i);
    } else {
        p.x = FixedColumnsWidth();
        for (int i = topLeft.col; i < nCol; ++i) p.x += GetColumnWidth(i);
    }
    if (nRow < m_nFixedRows) {
        for (int i = 0; i < nRow; ++i) p.y += GetRowHeight(i);
    } else {
        p.y = FixedRowsHeight();
        for (int i = topLeft.row; i < nRow; ++i) p.y += GetRowHeight(i);
    }
    if (origin) *origin = p;
    return true;
}

// The rectangle is inclusive: a 50-pixel column at x = 100 gives left 100 and right 149.
bool CGridCtrl::CellRect(int nRow, int nCol, CRect* rect) const {
    CPoint p;
    if (!CellOrigin(nRow, nCol, &p)) return false;
    if (rect)
        *rect = CRect(p.x, p.y, p.x + GetColumnWidth(nCol) - 1, p.y + GetRowHeight(nRow) - 1);
    return true;
}

// Tests only the top-left corner, so a cell shown in part counts as visible.
bool CGridCtrl::IsCellVisible(int nRow, int nCol) const {
    CPoint p;
    if (!CellOrigin(nRow, nCol, &p)) return false;
    CRect client;
    GetClientRect(&client);
    return p.x < client.right && p.y < client.bottom;
}

// Requires a valid cell, an editable grid and no GVIS_READONLY bit.
bool CGridCtrl::IsCellEditable(int nRow, int nCol) const {
    return IsValid(nRow, nCol) && m_bEditable && !(GetCellState(nRow, nCol) & GVIS_READONLY);
}

// Maps a client point to a cell by walking widths and heights from the client edge through the
// headers, or from the top-left shown cell. With allowFixed false, a point over the headers gives
// no cell. With fixed width 40, top-left column 3 and 50-pixel columns, x = 95 falls in column 4,
// since column 3 ends at 90. A point past the last column or row, or a miss on either axis, gives
// (-1, -1).
CCellID CGridCtrl::CellFromPoint(CPoint point, bool allowFixed) const {
    const CCellID topLeft = GetTopleftNonFixedCell();
    CCellID cell;

    const int fixedWidth = FixedColumnsWidth();
    if (point.x < 0 || (!allowFixed && point.x < fixedWidth)) {
        cell.col = -1;
    } else if (point.x < fixedWidth) {
        int x = 0, col = 0;
        for (; col < m_nFixedCols; ++col) {
            x += GetColumnWidth(col);
            if (x > point.x) break;
        }
        cell.col = col;
    } else {
        int x = fixedWidth, col = topLeft.col;
        for (; col < m_nCols; ++col) {
            x += GetColumnWidth(col);
            if (x > point.x) break;
        }
        cell.col = col >= m_nCols ? -1 : col;
    }

    const int fixedHeight = FixedRowsHeight();
    if (point.y < 0 || (!allowFixed && point.y < fixedHeight)) {
        cell.row = -1;
    } else if (point.y < fixedHeight) {
        int y = 0, row = 0;
        for (; row < m_nFixedRows; ++row) {
            y += GetRowHeight(row);
            if (y > point.y) break;
        }
        cell.row = row;
    } else {
        int y = fixedHeight, row = topLeft.row;
        for (; row < m_nRows; ++row) {
            y += GetRowHeight(row);
            if (y > point.y) break;
        }
        cell.row = row >= m_nRows ? -1 : row;
    }
    if (cell.row < 0 || cell.col < 0) return CCellID();
    return cell;
}

// ---- painting -------------------------------------------------------------------------------

bool CGridCtrl::OnEraseBkgnd(CDC*) { return true; }  // painting fills everything itself

// Paints through OnDraw into the paint DC. The EraseBkgnd call inside OnDraw does the erasing that
// OnEraseBkgnd declines.
void CGridCtrl::OnPaint() {
    CPaintDC dc(this);
    // The parent's editor lies over the editing rectangle; painting there would cover it.
    if (m_bEditing) dc.ExcludeClipRect(m_rcEdit);
    OnDraw(&dc);
}

// Fills each part of the clip box by its role: the fixed column and row strips with the fixed
// colour, the shown cells with the text background, and anything right of or below the last cells
// with m_crBkColour. A clip box with nothing in it returns at once.
void CGridCtrl::EraseBkgnd(CDC* dc) {
    CRect clip;
    if (dc->GetClipBox(&clip) == NULLREGION) return;
    CRect vis;
    GetVisibleNonFixedCellRange(&vis);
    const int fixedWidth = FixedColumnsWidth(), fixedHeight = FixedRowsHeight();
    CBrush fixedBack(m_crFixedBkColour), textBack(m_crTextBkColour), back(m_crBkColour);

    if (clip.left < fixedWidth && clip.top < vis.bottom)
        dc->FillRect(CRect(clip.left, clip.top, fixedWidth, vis.bottom), &fixedBack);
    // The header strip starts one pixel left of the fixed width, so it overlaps the last pixel of
    // the column strip.
    if (clip.top < fixedHeight && clip.right > fixedWidth && clip.left < vis.right)
        dc->FillRect(CRect(fixedWidth - 1, clip.top, vis.right, fixedHeight), &fixedBack);
    CRect cells;
    if (cells.IntersectRect(vis, clip)) {
        cells.left = std::max(fixedWidth, cells.left);
        cells.top = std::max(fixedHeight, cells.top);
        dc->FillRect(cells, &textBack);
    }
    if (vis.right < clip.right)
        dc->FillRect(CRect(vis.right, clip.top, clip.right, clip.bottom), &back);
    if (vis.bottom < clip.bottom && clip.left < vis.right)
        dc->FillRect(CRect(clip.left, vis.bottom, vis.right, clip.bottom), &back);
}

// Draws in four passes, each walking cell rectangles from a known edge: the top-left header block,
// the fixed columns of the shown rows, the fixed rows of the shown columns, and then the shown
// body cells. Grid lines go last, over the body. m_nCellsDrawn counts the cells painted in this
// call.
void CGridCtrl::OnDraw(CDC* dc) {
    m_nCellsDrawn = 0;
    CRect clip;
    if (dc->GetClipBox(&clip) == NULLREGION) return;
    EraseBkgnd(dc);

    const int fixedHeight = FixedRowsHeight(), fixedWidth = FixedColumnsWidth();
    CRect vis;
    const CCellRange visible = GetVisibleNonFixedCellRange(&vis);
    const int minRow = visible.GetMinRow(), minCol = visible.GetMinCol();
    const int maxRow = visible.GetMaxRow(), maxCol = visible.GetMaxCol();
    // Cells wholly outside the clip box are skipped (clip is exclusive at right and bottom,
    // cell rectangles inclusive).
    auto outsideX = [&](const CRect& r) { return r.right < clip.left || r.left >= clip.right; };
    auto outsideY = [&](const CRect& r) { return r.bottom < clip.top || r.top >= clip.bottom; };

    CRect rect;
    rect.bottom = -1;
    // The header corner is small, so each of its cells is tested on both axes instead of breaking
    // out early.
    for (int row = 0; row < m_nFixedRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        rect.right = -1;
        for (int col = 0; col < m_nFixedCols; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (outsideX(rect) || outsideY(rect)) continue;
            DrawFixedCell(dc, row, col, rect);
            ++m_nCellsDrawn;
        }
    }

    rect.bottom = fixedHeight - 1;
    // Rows are in top-to-bottom order, so the first row that starts below the clip box ends the
    // pass, and rows above the box are skipped.
    for (int row = minRow; row <= maxRow; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.top >= clip.bottom) break;
        if (rect.bottom < clip.top) continue;
        rect.right = -1;
        for (int col = 0; col < m_nFixedCols; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.left >= clip.right) break;
            if (rect.right < clip.left) continue;
            DrawFixedCell(dc, row, col, rect);
            ++m_nCellsDrawn;
        }
    }

    rect.bottom = -1;
    for (int row = 0; row < m_nFixedRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.top >= clip.bottom) break;
        if (rect.bottom < clip.top) continue;
        rect.right = fixedWidth - 1;
        for (int col = minCol; col <= maxCol; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.left >= clip.right) break;
            if (rect.right < clip.left) continue;
            DrawFixedCell(dc, row, col, rect);
            ++m_nCellsDrawn;
        }
    }

    rect.bottom = fixedHeight - 1;
    for (int row = minRow; row <= maxRow; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.top >= clip.bottom) break;
        if (rect.bottom < clip.top) continue;
        rect.right = fixedWidth - 1;
        for (int col = minCol; col <= maxCol; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.left >= clip.right) break;
            if (rect.right < clip.left) continue;
            DrawCell(dc, row, col, rect);
            ++m_nCellsDrawn;
        }
    }

    CPen pen;
    // Without a pen the cells stay drawn, but no grid lines are added.
    if (!pen.CreatePen(PS_SOLID, 0, m_crGridColour)) return;
    CPen* oldPen = dc->SelectObject(&pen);
    if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
        int x = fixedWidth;
        for (int col = minCol; col <= maxCol; ++col) {
            x += GetColumnWidth(col);
            // Each vertical line sits on the last pixel of its column and runs from below the
            // header rows to the bottom of the shown cells.
            dc->MoveTo(x - 1, fixedHeight);
            dc->LineTo(x - 1, vis.bottom);
        }
    }
    if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
        int y = fixedHeight;
        for (int row = minRow; row <= maxRow; ++row) {
            y += GetRowHeight(row);
            dc->MoveTo(fixedWidth, y - 1);
            dc->LineTo(vis.right, y - 1);
        }
    }
    dc->SelectObject(oldPen);
}

// A fixed cell gets its background only when it has its own colour or eraseBk asks for it, and
// never on a printer. Headers in the current cell's row or column are drawn raised; others get a
// light top-left line and a dark bottom-right line. SaveDC and RestoreDC put back the DC's font
// before the local CFont is destroyed.
bool CGridCtrl::DrawFixedCell(CDC* dc, int nRow, int nCol, CRect rect, bool eraseBk) {
    if (!m_bAllowDraw) return false;
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;

    if (cell->crBkClr != CLR_DEFAULT) eraseBk = true;
    if (eraseBk && !dc->IsPrinting()) {
        CBrush brush(cell->crBkClr == CLR_DEFAULT ? m_crFixedBkColour : cell->crBkClr);
        dc->FillRect(rect, &brush);
    }
    dc->SetTextColor(cell->crFgClr == CLR_DEFAULT ? m_crFixedTextColour : cell->crFgClr);

    const int saved = dc->SaveDC();
    CFont font;
    font.CreateFontIndirect(&cell->lfFont);
    dc->SelectObject(&font);

    const CCellID focus = m_idCurrentCell;
    if (!dc->IsPrinting() && focus.IsValid() && (focus.row == nRow || focus.col == nCol)) {
        // The edge is drawn on an exclusive rectangle, so the inclusive cell rectangle is widened
        // by one pixel first.
        rect.right++;
        rect.bottom++;
        dc->DrawEdge(&rect, BDR_RAISEDINNER | BDR_RAISEDOUTER, BF_RECT);
        rect.DeflateRect(1, 1);
    } else {
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DHIGHLIGHT));
        CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
        CPen* old = dc->SelectObject(&light);
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.left, rect.top);
        dc->LineTo(rect.left, rect.bottom);
        dc->SelectObject(&dark);
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.right, rect.bottom);
        dc->LineTo(rect.left, rect.bottom);
        dc->SelectObject(old);
        rect.DeflateRect(1, 1);
    }
    dc->SetBkMode(TRANSPARENT);
    rect.DeflateRect(m_nMargin, 0);
    // The text is drawn inside the margins, with the cell's format as the DrawText flags.
    dc->DrawText(GetCellText(nRow, nCol), &rect, cell->nFormat);
    dc->RestoreDC(saved);
    return true;
}

// The drawn state follows a fixed precedence: focused (own background with a black frame), then
// selected (highlight colours), then plain. On a printer only the plain colours are used. The last
// parameter is unused.
bool CGridCtrl::DrawCell(CDC* dc, int nRow, int nCol, CRect rect, bool) {
    if (!m_bAllowDraw) return false;
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    const COLORREF bk = cell->crBkClr == CLR_DEFAULT ? m_crTextBkColour : cell->crBkClr;
    const COLORREF fg = cell->crFgClr == CLR_DEFAULT ? m_crTextColour : cell->crFgClr;
    const bool printing = dc->IsPrinting();

    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    // FillSolidRect takes an exclusive rectangle, so the inclusive cell rectangle is grown by one
    // pixel to cover its last column and row.
    const CRect widened(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    if ((cell->state & GVIS_FOCUSED) && !printing) {
        dc->FillSolidRect(widened, bk);
        dc->Draw3dRect(rect, RGB(0, 0, 0), RGB(0, 0, 0));
        dc->SetTextColor(fg);
        rect.DeflateRect(1, 1);
    } else if ((cell->state & GVIS_SELECTED) && !printing) {
        dc->FillSolidRect(widened, GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        dc->FillSolidRect(widened, bk);
        dc->SetTextColor(fg);
    }
    // A drop-highlighted cell gets a black frame over whatever state was drawn.
    if ((cell->state & GVIS_DROPHILITED) && !printing)
        dc->Draw3dRect(rect, RGB(0, 0, 0), RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);

    CFont font;
    font.CreateFontIndirect(&cell->lfFont);
    dc->SelectObject(&font);
    rect.DeflateRect(m_nMargin, 0);
    dc->DrawText(GetCellText(nRow, nCol), &rect, cell->nFormat);
    dc->RestoreDC(saved);
    return true;
}

// Measures with the grid font in a memory DC, and returns an empty size when no DC can be made.
CSize CGridCtrl::GetTextExtent(const std::string& text) {
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return CSize();
    dc.SelectObject(&m_Font);
    return dc.GetTextExtent(text);
}

// ---- scroll bars and scrolling --------------------------------------------------------------

void CGridCtrl::ResetScrollBars() {
    // Sizes both bars in pixels of the non-fixed area. Nothing happens while drawing is off,
    // without a window, when the headers fill the client area, or when no non-fixed cell exists.
    // For example, 200 pixels shown of 500 scrollable gives the range 0..499 with a page of 200,
    // while content that fits gives the range 0.
    if (!m_bAllowDraw || !IsWindow()) return;
    CRect client;
    GetClientRect(&client);
    const int visibleWidth = client.Width() - FixedColumnsWidth();
    const int visibleHeight = client.Height() - FixedRowsHeight();
    if (visibleWidth <= 0 || visibleHeight <= 0) return;
    if (!IsValid(GetVisibleNonFixedCellRange())) return;

    const int virtualWidth = TotalWidth() - FixedColumnsWidth();
    const int virtualHeight = TotalHeight() - FixedRowsHeight();
    m_nVScrollMax = visibleHeight < virtualHeight ? virtualHeight - 1 : 0;
    m_nHScrollMax = visibleWidth < virtualWidth ? virtualWidth - 1 : 0;

    SCROLLINFO si;
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nMin = 0;
    si.nPage = UINT(visibleWidth);
    si.nMax = m_nHScrollMax;
    SetScrollInfo(SB_HORZ, si, true);
    si.nPage = UINT(visibleHeight);
    si.nMax = m_nVScrollMax;
    SetScrollInfo(SB_VERT, si, true);
}

// Line steps move by one row height: down by the top shown row, up by the row above it.
// ScrollWindow moves the rest, and only the strip brought into view is repainted. Page steps move
// by the height below the headers, clamped to 0..m_nVScrollMax, and repaint that area whole.
void CGridCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    if (GetFocus() != this) SetFocus();
    const int scrollPos = GetScrollPos(SB_VERT);
    const CCellID topLeft = GetTopleftNonFixedCell();
    CRect rect;
    GetClientRect(&rect);
    // The area below the header rows is what the steps scroll and repaint.
    rect.top = FixedRowsHeight();

    switch (code) {
        case SB_LINEDOWN:
            if (scrollPos < m_nVScrollMax) {
                const int step = GetRowHeight(topLeft.row);
                SetScrollPos(SB_VERT, scrollPos + step);
                // If the bar refuses the new position, the window is not scrolled, so the pixels
                // and the scroll state stay in step.
                if (GetScrollPos(SB_VERT) == scrollPos) break;
                ScrollWindow(0, -step, &rect);
                CRect strip = rect;
                strip.top = std::max(rect.top, rect.bottom - step);
                InvalidateRect(&strip);
            }
            break;
        case SB_LINEUP:
            // A line up needs a row above the top shown one.
            if (scrollPos > 0 && topLeft.row > m_nFixedRows) {
                const int step = GetRowHeight(topLeft.row - 1);
                SetScrollPos(SB_VERT, std::max(0, scrollPos - step));
                ScrollWindow(0, step, &rect);
                CRect strip = rect;
                strip.bottom = std::min(rect.bottom, rect.top + step);
                InvalidateRect(&strip);
            }
            break;
        case SB_PAGEDOWN:
            if (scrollPos < m_nVScrollMax) {
                SetScrollPos(SB_VERT, std::min(m_nVScrollMax, scrollPos + rect.Height()));
                InvalidateRect(&rect);
            }
            break;
        case SB_PAGEUP:
            if (scrollPos > 0) {
                SetScrollPos(SB_VERT, std::max(0, scrollPos - rect.Height()));
                InvalidateRect(&rect);
            }
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The request carries the bar's track position in full.
            SetScrollPos(SB_VERT, int(pos));
            InvalidateRect(&rect);
            break;
        case SB_TOP:
            if (scrollPos > 0) {
                SetScrollPos(SB_VERT, 0);
                Invalidate();
            }
            break;
        case SB_BOTTOM:
            if (scrollPos < m_nVScrollMax) {
                SetScrollPos(SB_VERT, m_nVScrollMax);
                Invalidate();
            }
            break;
        default: break;
    }
}

// Mirrors OnVScroll, using column widths and the width right of the fixed columns.
void CGridCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    if (GetFocus() != this) SetFocus();
    const int scrollPos = GetScrollPos(SB_HORZ);
    const CCellID topLeft = GetTopleftNonFixedCell();
    CRect rect;
    GetClientRect(&rect);
    rect.left = FixedColumnsWidth();

    switch (code) {
        case SB_LINERIGHT:
            if (scrollPos < m_nHScrollMax) {
                const int step = GetColumnWidth(topLeft.col);
                SetScrollPos(SB_HORZ, scrollPos + step);
                if (GetScrollPos(SB_HORZ) == scrollPos) break;
                ScrollWindow(-step, 0, &rect);
                CRect strip = rect;
                strip.left = std::max(rect.left, rect.right - step);
                InvalidateRect(&strip);
            }
            break;
        case SB_LINELEFT:
            if (scrollPos > 0 && topLeft.col > m_nFixedCols) {
                const int step = GetColumnWidth(topLeft.col - 1);
                SetScrollPos(SB_HORZ, std::max(0, scrollPos - step));
                ScrollWindow(step, 0, &rect);
                CRect strip = rect;
                strip.right = std::min(rect.right, rect.left + step);
                InvalidateRect(&strip);
            }
            break;
        case SB_PAGERIGHT:
            if (scrollPos < m_nHScrollMax) {
                SetScrollPos(SB_HORZ, std::min(m_nHScrollMax, scrollPos + rect.Width()));
                InvalidateRect(&rect);
            }
            break;
        case SB_PAGELEFT:
            if (scrollPos > 0) {
                SetScrollPos(SB_HORZ, std::max(0, scrollPos - rect.Width()));
                InvalidateRect(&rect);
            }
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            SetScrollPos(SB_HORZ, int(pos));
            InvalidateRect(&rect);
            break;
        case SB_LEFT:
            if (scrollPos > 0) {
                SetScrollPos(SB_HORZ, 0);
                Invalidate();
            }
            break;
        case SB_RIGHT:
            if (scrollPos < m_nHScrollMax) {
                SetScrollPos(SB_HORZ, m_nHScrollMax);
                Invalidate();
            }
            break;
        default: break;
    }
}

// Sends one line step for each row or column by which the cell lies outside the shown range; shown
// rows 3..10 and row 14 give four SB_LINEDOWN. SendMessage runs each step at once, so the CellRect
// call afterwards sees the new position.
void CGridCtrl::EnsureVisible(int nRow, int nCol) {
    const CCellRange visible = GetVisibleNonFixedCellRange();
    int right = nCol - visible.GetMaxCol();
    int left = visible.GetMinCol() - nCol;
    int down = nRow - visible.GetMaxRow();
    int up = visible.GetMinRow() - nRow;
    for (; right > 0; --right) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (; left > 0; --left) SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    for (; down > 0; --down) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    for (; up > 0; --up) SendMessage(WM_VSCROLL, SB_LINEUP, 0);

    // A cell shown only in part gets one more step.
    CRect cell, client;
    if (!CellRect(nRow, nCol, &cell)) return;
    GetClientRect(&client);
    if (cell.right > client.right) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    if (cell.bottom > client.bottom) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
}

// Takes the focus, then resizes the scroll bars to the new client area.
void CGridCtrl::OnSize(UINT type, int cx, int cy) {
    if (IsWindow() && GetFocus() != this) SetFocus();
    CWnd::OnSize(type, cx, cy);
    ResetScrollBars();
}

// WHEEL_DELTA is one notch, and a positive delta means up. With 3 rows per notch, +120 posts three
// SB_LINEUP and -240 posts six SB_LINEDOWN, and integer division turns a half notch of 60 into one
// line. In page mode a partial notch scrolls nothing. Posting lets the steps run after this
// message.
bool CGridCtrl::OnMouseWheel(UINT flags, short zDelta, CPoint point) {
    if (m_nRowsPerWheelNotch == WHEEL_PAGESCROLL) {
        const int pages = zDelta / WHEEL_DELTA;
        for (int i = 0; i < pages; ++i) PostMessage(WM_VSCROLL, SB_PAGEUP, 0);
        for (int i = 0; i < -pages; ++i) PostMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    } else {
        const int rows = m_nRowsPerWheelNotch * zDelta / WHEEL_DELTA;
        for (int i = 0; i < rows; ++i) PostMessage(WM_VSCROLL, SB_LINEUP, 0);
        for (int i = 0; i < -rows; ++i) PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    return CWnd::OnMouseWheel(flags, zDelta, point);
}

// ---- keyboard -------------------------------------------------------------------------------

UINT CGridCtrl::OnGetDlgCode() {
    // Arrows and characters are always wanted. Tab is wanted only when the grid handles it and
    // Ctrl is up, so Ctrl+Tab stays with the dialog.
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_bHandleTabKey && !CtrlHeld()) code |= DLGC_WANTTAB;
    return code;
}

// Enter on the grid itself asks to edit the current cell before normal processing. EditCell
// refuses when there is no current cell.
bool CGridCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == this)
        EditCell(m_idCurrentCell.row, m_idCurrentCell.col);
    return CWnd::PreTranslateMessage(msg);
}

// Moves the current cell by key and extends or resets the selection. Without a current cell, every
// key takes the default path.
void CGridCtrl::OnKeyDown(UINT nChar, UINT repCnt, UINT flags) {
    if (!IsValid(m_idCurrentCell)) {
        CWnd::OnKeyDown(nChar, repCnt, flags);
        return;
    }
    CCellID next = m_idCurrentCell;
    bool changeLine = false;
    const bool shift = ShiftHeld();

    switch (nChar) {
        // Tab moves right and wraps to the first non-fixed column of the next row. Shift+Tab moves
        // left and wraps to the last column of the row above. At either end of the grid the key
        // goes to the default handler and the cell stays where it is.
        case VK_TAB:
            if (shift) {
                if (next.col > m_nFixedCols) {
                    next.col--;
                } else if (next.col == m_nFixedCols && next.row > m_nFixedRows) {
                    next.row--;
                    next.col = m_nCols - 1;
                    changeLine = true;
                } else {
                    CWnd::OnKeyDown(nChar, repCnt, flags);
                }
            } else {
                if (next.col < m_nCols - 1) {
                    next.col++;
                } else if (next.col == m_nCols - 1 && next.row < m_nRows - 1) {
                    next.row++;
                    next.col = m_nFixedCols;
                    changeLine = true;
                } else {
                    CWnd::OnKeyDown(nChar, repCnt, flags);
                }
            }
            break;
        case VK_DOWN:
            if (next.row < m_nRows - 1) next.row++;
            break;
        case VK_UP:
            if (next.row > m_nFixedRows) next.row--;
            break;
        case VK_RIGHT:
            if (next.col < m_nCols - 1) next.col++;
            break;
        case VK_LEFT:
            if (next.col > m_nFixedCols) next.col--;
            break;
        // Page Down moves the cell by as many rows as the view scrolled, or to the last row if
        // nothing scrolled. Page Up mirrors this, going up to the first non-fixed row.
        case VK_NEXT: {
            const CCellID before = GetTopleftNonFixedCell();
            SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
            const int moved = GetTopleftNonFixedCell().row - before.row;
            next.row = moved ? std::min(next.row + moved, m_nRows - 1) : m_nRows - 1;
            break;
        }
        case VK_PRIOR: {
            const CCellID before = GetTopleftNonFixedCell();
            SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
            const int moved = GetTopleftNonFixedCell().row - before.row;
            next.row = moved ? std::max(next.row + moved, m_nFixedRows) : m_nFixedRows;
            break;
        }
        // Home and End scroll to the top or bottom and keep the column.
        case VK_HOME:
            SendMessage(WM_VSCROLL, SB_TOP, 0);
            next.row = m_nFixedRows;
            break;
        case VK_END:
            SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
            next.row = m_nRows - 1;
            break;
        default: CWnd::OnKeyDown(nChar, repCnt, flags); return;
    }

    // An unchanged cell, as at the grid's edges, leaves the selection and scrolling alone.
    if (next == m_idCurrentCell) return;
    // When no mouse gesture is running, the keys select. With Shift the range grows from the
    // selection start; without it, and always for Tab, the start moves to the new cell. In row
    // selection, Shift selects whole rows. The mode is restored afterwards, so later mouse moves
    // see no gesture.
    if (m_MouseMode == MOUSE_NOTHING) {
        m_PrevSelectedCellMap.clear();
        m_MouseMode = m_bRowSelection && shift && nChar != VK_TAB ? MOUSE_SELECT_ROW
                                                                  : MOUSE_SELECT_CELLS;
        if (!shift || nChar == VK_TAB) m_SelectionStartCell = next;
        OnSelecting(next);
        m_MouseMode = MOUSE_NOTHING;
    }
    SetCurrentCell(next);
    if (IsCellVisible(next.row, next.col)) return;

    // After EnsureVisible, one more step in the key's direction is sent. A Tab that changed lines
    // sets the horizontal bar to the far end directly. The whole grid is then repainted.
    EnsureVisible(next.row, next.col);
    switch (nChar) {
        case VK_RIGHT: SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); break;
        case VK_LEFT: SendMessage(WM_HSCROLL, SB_LINELEFT, 0); break;
        case VK_DOWN: SendMessage(WM_VSCROLL, SB_LINEDOWN, 0); break;
        case VK_UP: SendMessage(WM_VSCROLL, SB_LINEUP, 0); break;
        case VK_TAB:
            if (shift) {
                if (changeLine) {
                    SendMessage(WM_VSCROLL, SB_LINEUP, 0);
                    SetScrollPos(SB_HORZ, m_nHScrollMax);
                } else {
                    SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
                }
            } else {
                if (changeLine) {
                    SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
                    SetScrollPos(SB_HORZ, 0);
                } else {
                    SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
                }
            }
            break;
        default: break;
    }
    Invalidate();
}

// ---- editing and notifications --------------------------------------------------------------

bool CGridCtrl::EditCell(int nRow, int nCol) {
    // Without a cell there is nothing to show or edit; scrolling towards (-1, -1) would only
    // throw the view to the top left.
    if (!IsValid(nRow, nCol)) return false;
    // Scrolls the cell into view first, then asks the owner with GVN_BEGINLABELEDIT, where a
    // nonzero answer means editing began. The notification also stores the cell's rectangle in
    // m_rcEdit, which OnPaint keeps clear while m_bEditing is set.
    EnsureVisible(nRow, nCol);
    CRect rect;
    if (!CellRect(nRow, nCol, &rect)) return false;
    if (!IsCellEditable(nRow, nCol) || !IsCellVisible(nRow, nCol)) return false;
    return SendMessageToParent(nRow, nCol, GVN_BEGINLABELEDIT) != 0;
}

// Notifies the owner, not the parent, with a WM_NOTIFY that carries every field of the cell and
// its rectangle in screen coordinates. A cell with no rectangle sends an empty one. Returns the
// owner's answer, or 0 without a window or owner.
LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int code) {
    if (!IsWindow()) return 0;
    CWnd* target = GetOwner();
    if (!target) return 0;

    GridNotify nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = code;
    nm.item.row = nRow;
    nm.item.col = nCol;
    nm.item.mask = GVIF_ALL;
    GetCellItem(&nm.item);
    CRect rect;
    if (!CellRect(nRow, nCol, &rect)) rect.SetRectEmpty();
    // m_rcEdit keeps the client rectangle of the last notified cell, for OnPaint to exclude.
    m_rcEdit = rect;
    ClientToScreen(&rect);
    nm.rect = rect;
    return target->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// ---- mouse ----------------------------------------------------------------------------------

void CGridCtrl::InvertBar(const CRect& rect) {
    // Inverting twice restores the pixels, so drawing a bar again at the same place erases it; the
    // sizing code relies on this.
    CClientDC dc(this);
    dc.InvertRect(rect);
}

// A press outside any cell is ignored. Shift keeps the current cell as the selection start, and a
// press on the current cell only takes the focus. Otherwise the pressed cell, clamped into the
// non-fixed area, becomes current: a click on header (0, 4) with one fixed row makes (1, 4)
// current. The mouse is then captured so the drag keeps receiving messages.
void CGridCtrl::OnLButtonDown(UINT flags, CPoint point) {
    m_LeftClickDownPoint = point;
    m_LeftClickDownCell = CellFromPoint(point);
    if (!IsValid(m_LeftClickDownCell)) return;

    m_SelectionStartCell = (flags & MK_SHIFT) ? m_idCurrentCell : m_LeftClickDownCell;
    SetFocus();
    if (m_LeftClickDownCell == m_idCurrentCell) return;

    SetCurrentCell(std::max(m_LeftClickDownCell.row, m_nFixedRows),
                   std::max(m_LeftClickDownCell.col, m_nFixedCols));
    SetCapture();

    CRect client;
    GetClientRect(&client);
    // A press over a divider, as set by OnMouseMove, starts sizing. A bar is inverted at the
    // press, and the cursor is confined to the right of the sized column's left edge, so the width
    // set on release cannot be negative.
    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_COL;
        CPoint start;
        if (!CellOrigin(0, m_LeftClickDownCell.col, &start)) return;
        InvertBar(CRect(point.x, client.top, point.x + 2, client.bottom));
        // Pressed just right of a border: the column before it is the one to size.
        if (point.x - start.x <= m_nResizeCaptureRange)
            if (!CellOrigin(0, --m_LeftClickDownCell.col, &start)) return;
        CRect confine = client;
        confine.left = start.x;
        ClientToScreen(&confine);
        ClipCursor(&confine);
    } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_ROW;
        CPoint start;
        if (!CellOrigin(m_LeftClickDownCell.row, 0, &start)) return;
        InvertBar(CRect(client.left, point.y, client.right, point.y + 2));
        if (point.y - start.y <= m_nResizeCaptureRange)
            if (!CellOrigin(--m_LeftClickDownCell.row, 0, &start)) return;
        CRect confine = client;
        confine.top = start.y;
        ClientToScreen(&confine);
        ClipCursor(&confine);
    } else {
        // Ctrl keeps the present selection as the Ctrl set, which SetSelectedRange adds back.
        m_PrevSelectedCellMap.clear();
        if (flags & MK_CONTROL) m_PrevSelectedCellMap = m_SelectedCellMap;
        const CCellID click = m_LeftClickDownCell;
        if (m_bRowSelection && (flags & MK_CONTROL) && click.col < m_nFixedCols &&
            click.row >= m_nFixedRows && IsCellSelected(click.row, m_nFixedCols)) {
            // Ctrl on a selected row's number takes that row out of the selection.
            for (int col = 0; col < m_nCols; ++col)
                m_PrevSelectedCellMap.erase(CellKey(click.row, col));
            // The start is cleared, so OnSelecting in row mode returns at once during the drag,
            // and the selection becomes the reduced Ctrl set.
            m_SelectionStartCell = CCellID(-1, -1);
            m_MouseMode = MOUSE_SELECT_ROW;
            SetSelectedRange(-1, -1, -1, -1);
        } else if (m_LeftClickDownCell.row < m_nFixedRows) {
            OnFixedRowClick(m_LeftClickDownCell);
        } else if (m_LeftClickDownCell.col < m_nFixedCols) {
            OnFixedColumnClick(m_LeftClickDownCell);
        } else {
            m_MouseMode = MOUSE_SELECT_CELLS;
            OnSelecting(m_LeftClickDownCell);
        }
    }
    m_LastMousePoint = point;
}

// A press in the corner selects everything; elsewhere in the header rows it selects the column.
void CGridCtrl::OnFixedRowClick(const CCellID& cell) {
    if (!IsValid(cell)) return;
    m_MouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    OnSelecting(cell);
}

// A press in the fixed columns selects the row, or everything in the corner.
void CGridCtrl::OnFixedColumnClick(const CCellID& cell) {
    if (!IsValid(cell)) return;
    m_MouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
    OnSelecting(cell);
}

// Without the button held, only watches for dividers. Within m_nResizeCaptureRange pixels of a
// header cell's edge, and when resizing is allowed, the mode and cursor change; the left edge of
// column 0 and the top of row 0 are excepted. With the button held, extends the selection or moves
// the sizing bar. A point outside the client area is ignored and not recorded.
void CGridCtrl::OnMouseMove(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) return;

    if (!(flags & MK_LBUTTON)) {
        const CCellID cell = CellFromPoint(point);
        CPoint start;
        if (!CellOrigin(cell.row, cell.col, &start)) {
            m_LastMousePoint = point;
            return;
        }
        const bool nearLeft = point.x - start.x <= m_nResizeCaptureRange && cell.col != 0;
        const bool nearRight =
            start.x + GetColumnWidth(cell.col) - point.x <= m_nResizeCaptureRange;
        const bool nearTop = point.y - start.y <= m_nResizeCaptureRange && cell.row != 0;
        const bool nearBottom = start.y + GetRowHeight(cell.row) - point.y <= m_nResizeCaptureRange;
        if (m_bAllowColumnResize && cell.row < m_nFixedRows && (nearLeft || nearRight)) {
            // The cursor is set only when the mode changes.
            if (m_MouseMode != MOUSE_OVER_COL_DIVIDE) {
                SetCursor(LoadCursor(IDC_SIZEWE));
                m_MouseMode = MOUSE_OVER_COL_DIVIDE;
            }
        } else if (m_bAllowRowResize && cell.col < m_nFixedCols && (nearTop || nearBottom)) {
            if (m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
                SetCursor(LoadCursor(IDC_SIZENS));
                m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
            }
        } else if (m_MouseMode != MOUSE_NOTHING) {
            SetCursor(LoadCursor(IDC_ARROW));
            m_MouseMode = MOUSE_NOTHING;
        }
        m_LastMousePoint = point;
        return;
    }

    if (!IsValid(m_LeftClickDownCell)) {
        m_LastMousePoint = point;
        return;
    }
    switch (m_MouseMode) {
        case MOUSE_SELECT_ALL: break;
        case MOUSE_SELECT_COL:
        case MOUSE_SELECT_ROW:
        case MOUSE_SELECT_CELLS: {
            // Dragging over headers extends the selection, but only a non-fixed cell becomes
            // current.
            const CCellID cell = CellFromPoint(point);
            if (!IsValid(cell)) return;
            if (!(cell == m_idCurrentCell)) {
                OnSelecting(cell);
                if (cell.row >= m_nFixedRows && cell.col >= m_nFixedCols) SetCurrentCell(cell);
            }
            break;
        }
        // The old bar is inverted back and the new one drawn, so a single bar follows the pointer.
        case MOUSE_SIZING_COL:
            InvertBar(CRect(m_LastMousePoint.x, client.top, m_LastMousePoint.x + 2, client.bottom));
            InvertBar(CRect(point.x, client.top, point.x + 2, client.bottom));
            break;
        case MOUSE_SIZING_ROW:
            InvertBar(CRect(client.left, m_LastMousePoint.y, client.right, m_LastMousePoint.y + 2));
            InvertBar(CRect(client.left, point.y, client.right, point.y + 2));
            break;
        default: break;
    }
    m_LastMousePoint = point;
}

// Releases the cursor clip and the capture, finishes the gesture, and resets the mode and cursor.
// After a press that began on a cell, the owner is posted a WM_COMMAND with the grid's id.
void CGridCtrl::OnLButtonUp(UINT flags, CPoint point) {
    CWnd::OnLButtonUp(flags, point);
    ClipCursor(nullptr);
    if (GetCapture() == this) ReleaseCapture();

    CRect client;
    GetClientRect(&client);
    if (m_MouseMode == MOUSE_NOTHING || m_MouseMode == MOUSE_SELECT_CELLS) {
        // Only a press on a cell asks for editing; a release after a press on the empty area
        // beyond the cells leaves the current cell alone.
        if (IsValid(m_LeftClickDownCell)) EditCell(m_idCurrentCell.row, m_idCurrentCell.col);
    } else if (m_MouseMode == MOUSE_SIZING_COL) {
        InvertBar(CRect(m_LastMousePoint.x, client.top, m_LastMousePoint.x + 2, client.bottom));
        // A release exactly at the press point keeps the width. Otherwise the width becomes the
        // release x minus the column's left edge, so an edge at 100 and a release at 160 give 60.
        if (!(m_LeftClickDownPoint == point)) {
            CPoint start;
            if (CellOrigin(0, m_LeftClickDownCell.col, &start)) {
                SetColumnWidth(m_LeftClickDownCell.col, point.x - start.x);
                ResetScrollBars();
                Invalidate();
            }
        }
    } else if (m_MouseMode == MOUSE_SIZING_ROW) {
        InvertBar(CRect(client.left, m_LastMousePoint.y, client.right, m_LastMousePoint.y + 2));
        // Row heights follow the same rule vertically.
        if (!(m_LeftClickDownPoint == point)) {
            CPoint start;
            if (CellOrigin(m_LeftClickDownCell.row, 0, &start)) {
                SetRowHeight(m_LeftClickDownCell.row, point.y - start.y);
                ResetScrollBars();
                Invalidate();
            }
        }
    }
    m_MouseMode = MOUSE_NOTHING;
    SetCursor(LoadCursor(IDC_ARROW));

    if (!IsValid(m_LeftClickDownCell)) return;
    if (CWnd* owner = GetOwner())
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0),
                           reinterpret_cast<LPARAM>(this));
}

// In the client area the cursor follows the mouse mode, showing sizing arrows over dividers and
// the arrow otherwise. Returning true stops the default handler from resetting it.
bool CGridCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest != HTCLIENT) return CWnd::OnSetCursor(wnd, hitTest, message);
    switch (m_MouseMode) {
        case MOUSE_OVER_COL_DIVIDE: SetCursor(LoadCursor(IDC_SIZEWE)); break;
        case MOUSE_OVER_ROW_DIVIDE: SetCursor(LoadCursor(IDC_SIZENS)); break;
        default: SetCursor(LoadCursor(IDC_ARROW)); break;
    }
    return true;
}

// The context menu callback runs only when cells are selected and a callback is set, and it gets
// the point in screen coordinates.
void CGridCtrl::OnRButtonUp(UINT flags, CPoint point) {
    if (!m_SelectedCellMap.empty() && m_contextMenu) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_contextMenu(*this, screen);
    }
    CWnd::OnRButtonUp(flags, point);
}

// ---- system changes and fonts ---------------------------------------------------------------

void CGridCtrl::OnSysColorChange() {
    // Colours still equal to the old system snapshot follow the new system colours, and colours
    // set otherwise are kept. The snapshot is then replaced for the next change. m_crGridColour is
    // not among the colours checked.
    CWnd::OnSysColorChange();
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    const COLORREF face = GetSysColor(COLOR_3DFACE), shadow = GetSysColor(COLOR_3DSHADOW);
    if (m_crTextColour == m_crWindowText) m_crTextColour = text;
    if (m_crTextBkColour == m_crWindowColour) m_crTextBkColour = window;
    if (m_crBkColour == m_crShadow) m_crBkColour = shadow;
    if (m_crFixedTextColour == m_crWindowText) m_crFixedTextColour = text;
    if (m_crFixedBkColour == m_cr3DFace) m_crFixedBkColour = face;
    m_crWindowText = text;
    m_crWindowColour = window;
    m_cr3DFace = face;
    m_crShadow = shadow;
    if (m_bAllowDraw) Invalidate();
}

// Refreshes the wheel setting that OnMouseWheel reads.
void CGridCtrl::OnSettingChange() {
    CWnd::OnSettingChange();
    m_nRowsPerWheelNotch = platform::GetWheelScrollLines();
}

// Copies the font's LOGFONT into m_Font and into every cell, so fonts set per cell are replaced. A
// null font, or one whose LOGFONT cannot be read, leaves the grid's font alone.
void CGridCtrl::OnSetFont(CFont* font, bool redraw) {
    CWnd::OnSetFont(font, redraw);
    LOGFONT lf;
    if (!font || !font->GetLogFont(&lf)) return;
    m_Logfont = lf;
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&m_Logfont);
    for (auto& row : m_RowData)
        for (auto& cell : row)
            if (cell) cell->lfFont = m_Logfont;

    CDC dc;
    if (dc.CreateCompatibleDC(nullptr)) {
        dc.SelectObject(&m_Font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        // The margin is one space wide, and a new row's height is the text height plus leading
        // plus two margins: 13 + 0 + 2 * 4 = 21. Existing rows and columns keep their sizes; only
        // rows and columns added later use these defaults.
        m_nMargin = dc.GetTextExtent(" ").cx;
        m_nDefCellHeight = tm.tmHeight + tm.tmExternalLeading + 2 * m_nMargin;
        m_nDefCellWidth = 2 * (6 * tm.tmAveCharWidth + m_nMargin);
    }
    if (m_bAllowDraw) Invalidate();
}

// ---- printing -------------------------------------------------------------------------------

void CGridCtrl::PrintFixedRows(CDC* dc) {
    // Draws the fixed rows across every column, not just the shown ones, from the DC origin. Lines
    // run along each cell's bottom, and also its top in row 0; vertical lines run down each right
    // edge and the left edge of column 0. Each line starts one pixel back to meet the one before
    // it. On a printer, DrawFixedCell skips the background and the raised edge.
    if (!dc) return;
    const bool horz = m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ;
    const bool vert = m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT;
    CRect rect;
    rect.bottom = -1;
    for (int row = 0; row < m_nFixedRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        rect.right = -1;
        for (int col = 0; col < m_nCols; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            DrawFixedCell(dc, row, col, rect);
            if (horz) {
                const int overlap = col == 0 ? 0 : 1;
                dc->MoveTo(rect.left - overlap, rect.bottom);
                dc->LineTo(rect.right, rect.bottom);
                if (row == 0) {
                    dc->MoveTo(rect.left - overlap, rect.top);
                    dc->LineTo(rect.right, rect.top);
                }
            }
            if (vert) {
                const int overlap = row == 0 ? 0 : 1;
                dc->MoveTo(rect.right, rect.top - overlap);
                dc->LineTo(rect.right, rect.bottom);
                if (col == 0) {
                    dc->MoveTo(rect.left, rect.top - overlap);
                    dc->LineTo(rect.left, rect.bottom);
                }
            }
        }
    }
}

// Draws one row across all columns with its top at y = 0 of the DC, placing lines as
// PrintFixedRows does. An out-of-range row or a null DC draws nothing.
void CGridCtrl::PrintRow(CDC* dc, int nRow) {
    if (!dc || nRow < 0 || nRow >= m_nRows) return;
    const bool horz = m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ;
    const bool vert = m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT;
    CRect rect;
    rect.top = 0;
    rect.bottom = GetRowHeight(nRow) - 1;
    rect.right = -1;
    for (int col = 0; col < m_nCols; ++col) {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        DrawCell(dc, nRow, col, rect);
        if (horz) {
            const int overlap = col == 0 ? 0 : 1;
            dc->MoveTo(rect.left - overlap, rect.bottom);
            dc->LineTo(rect.right, rect.bottom);
            if (nRow == 0) {
                dc->MoveTo(rect.left - overlap, rect.top);
                dc->LineTo(rect.right, rect.top);
            }
        }
        if (vert) {
            const int overlap = nRow == 1 ? 0 : 1;
            dc->MoveTo(rect.right, rect.top - overlap);
            dc->LineTo(rect.right, rect.bottom);
            if (col == 0) {
                dc->MoveTo(rect.left, rect.top - overlap);
                dc->LineTo(rect.left, rect.bottom);
            }
        }
    }
}

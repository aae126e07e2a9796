#pragma once
// A grid window: rows and columns of cells, the first rows and columns optionally fixed as
// headers. It paints, scrolls and moves its current cell by mouse and keyboard, but never edits
// a cell itself: it asks its parent (GVN_BEGINLABELEDIT), which lays its own editor over the
// cell and sets m_bEditing while the editor is shown.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/CellID.h"
#include "grid/CellRange.h"
#include "grid/GridCtrlCell.h"
#include "grid/GridItem.h"
#include "grid/GridNotify.h"
#include "platform/gui/DC.h"
#include "platform/gui/Font.h"
#include "platform/gui/Wnd.h"

// Grid line modes.
enum : int { GVL_NONE = 0, GVL_HORZ = 1, GVL_VERT = 2, GVL_BOTH = 3 };

constexpr const char* GRIDCTRL_CLASSNAME = "MFCGridCtrl";

class CGridCtrl : public CWnd {
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    // Makes the grid's own window (dialogs bind to a template's control with SubclassDlgItem).
    bool Create(const CRect& rect, CWnd* parent, UINT id);

    // Counts.
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    bool SetRows(int nRows);
    bool SetColumns(int nCols);
    bool SetFixedRows(int nFixedRows);
    bool SetFixedColumns(int nFixedCols);

    // Geometry, in pixels.
    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    bool SetRowHeight(int nRow, int height);
    bool SetColumnWidth(int nCol, int width);
    int FixedRowsHeight() const;
    int FixedColumnsWidth() const;
    int TotalHeight() const;
    int TotalWidth() const;
    int GetDefaultRowHeight() const { return m_nDefCellHeight; }
    int GetDefaultColumnWidth() const { return m_nDefCellWidth; }
    int GetMargin() const { return m_nMargin; }

    // Cells.
    bool IsValid(int nRow, int nCol) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CCellRange& range) const;
    bool SetCellItem(const GridItem* item);
    bool GetCellItem(GridItem* item) const;
    bool SetCellText(int nRow, int nCol, const std::string& text);
    virtual std::string GetCellText(int nRow, int nCol) const;
    bool SetCellState(int nRow, int nCol, UINT state);
    UINT GetCellState(int nRow, int nCol) const;
    bool SetCellFormat(int nRow, int nCol, UINT format);
    UINT GetCellFormat(int nRow, int nCol) const;
    bool SetCellTextColour(int nRow, int nCol, COLORREF colour);
    bool SetCellBkColour(int nRow, int nCol, COLORREF colour);
    bool SetCellFont(int nRow, int nCol, const LOGFONT* lf);
    const LOGFONT* GetCellFont(int nRow, int nCol) const;

    // Colours (CLR_DEFAULT in a cell means the grid's colour applies).
    COLORREF GetGridColour() const { return m_crGridColour; }
    COLORREF GetTextColour() const { return m_crTextColour; }
    COLORREF GetTextBkColour() const { return m_crTextBkColour; }
    COLORREF GetBkColour() const { return m_crBkColour; }
    COLORREF GetFixedTextColour() const { return m_crFixedTextColour; }
    COLORREF GetFixedBkColour() const { return m_crFixedBkColour; }
    void SetGridColour(COLORREF c) { m_crGridColour = c; }
    void SetTextColour(COLORREF c) { m_crTextColour = c; }
    void SetTextBkColour(COLORREF c) { m_crTextBkColour = c; }
    void SetBkColour(COLORREF c) { m_crBkColour = c; }
    void SetFixedTextColour(COLORREF c) { m_crFixedTextColour = c; }
    void SetFixedBkColour(COLORREF c) { m_crFixedBkColour = c; }
    int GetGridLines() const { return m_nGridLines; }
    void SetGridLines(int mode) { m_nGridLines = mode; }

    // The grid's font (the get-font message answers it too).
    CFont* GetFont() { return &m_Font; }
    const LOGFONT& GetGridLogFont() const { return m_Logfont; }

    // Drawing and redrawing.
    void SetDrawing(bool allow, bool resetScrollBars = true);
    bool IsDrawing() const { return m_bAllowDraw; }
    void RedrawCell(int nRow, int nCol);
    void RedrawCell(const CCellID& cell) { RedrawCell(cell.row, cell.col); }
    void RedrawRow(int nRow);
    void RedrawColumn(int nCol);

    // Current cell and selection.
    CCellID SetCurrentCell(int nRow, int nCol);
    CCellID SetCurrentCell(const CCellID& cell) { return SetCurrentCell(cell.row, cell.col); }
    CCellID GetCurrentCell() const { return m_idCurrentCell; }
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol,
                          bool bForceRepaint = false);
    void ClearSelection();
    int GetSelectedCount() const { return int(m_SelectedCellMap.size()); }
    bool IsCellSelected(int nRow, int nCol) const;

    // Switches.
    void EnableRowColumnResize(bool rows, bool columns);
    bool IsRowResizeEnabled() const { return m_bAllowRowResize; }
    bool IsColumnResizeEnabled() const { return m_bAllowColumnResize; }
    void SetEditable(bool editable) { m_bEditable = editable; }
    bool IsEditable() const { return m_bEditable; }
    void SetHandleTabKey(bool handle) { m_bHandleTabKey = handle; }
    int GetRowsPerWheelNotch() const { return m_nRowsPerWheelNotch; }

    // Positions.
    CCellID CellFromPoint(CPoint point, bool allowFixed = true) const;
    bool CellRect(int nRow, int nCol, CRect* rect) const;
    bool CellOrigin(int nRow, int nCol, CPoint* origin) const;
    bool IsCellVisible(int nRow, int nCol) const;
    bool IsCellEditable(int nRow, int nCol) const;
    CCellID GetTopleftNonFixedCell() const;
    CCellRange GetVisibleNonFixedCellRange(CRect* visibleRect = nullptr) const;
    void EnsureVisible(int nRow, int nCol);
    int GetScrollMax(int bar) const { return bar == SB_VERT ? m_nVScrollMax : m_nHScrollMax; }
    void ResetScrollBars();

    // Asks the parent to edit a cell; returns the parent's answer, false when it was not asked.
    virtual bool EditCell(int nRow, int nCol);

    // Printing: the fixed rows, and one row, drawn from the context's origin.
    void PrintFixedRows(CDC* dc);
    void PrintRow(CDC* dc, int nRow);

    // The context menu of a right click over a selection: the grid's owner installs the handler
    // that shows its menu at the screen point. Without one, nothing is shown.
    using ContextMenuHandler = std::function<void(CGridCtrl& grid, CPoint screenPoint)>;
    void SetContextMenuHandler(ContextMenuHandler handler) { m_contextMenu = std::move(handler); }

    // How many cells the last paint drew (for measuring).
    int CellsDrawnInLastPaint() const { return m_nCellsDrawn; }

    // Set and cleared by the parent while its editor covers a cell; the editing rectangle (the
    // cell last reported in a notification, client coordinates) is then left unpainted.
    bool m_bEditing = false;
    // Set by the parent: whether clicks and keys select cells.
    bool m_bEnableSelection = true;
    // Set by the parent: selections are whole rows, made from the fixed columns (a click
    // selects a row, Shift extends, Ctrl adds or removes one) and with Shift and the arrow
    // keys; a click on a cell or a move without Shift leaves no selection.
    bool m_bRowSelection = false;
    // The non-fixed rows that are selected, top to bottom.
    std::vector<int> GetSelectedRows() const;
    const CRect& GetEditingRect() const { return m_rcEdit; }

    // Window.
    void PreSubclassWindow() override;
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The grid's own virtual operations.
    virtual void OnFixedColumnClick(const CCellID& cell);
    virtual void OnFixedRowClick(const CCellID& cell);
    virtual CSize GetTextExtent(const std::string& text);
    virtual void OnDraw(CDC* dc);
    virtual bool DrawFixedCell(CDC* dc, int nRow, int nCol, CRect rect, bool eraseBk = false);
    virtual bool DrawCell(CDC* dc, int nRow, int nCol, CRect rect, bool eraseBk = false);
    virtual CGridCtrlCell* CreateCell(int nRow, int nCol);
    virtual void EmptyCell(CGridCtrlCell* cell, int nRow, int nCol);

    // Handlers.
    void OnPaint() override;
    bool OnEraseBkgnd(CDC* dc) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    bool OnMouseWheel(UINT flags, short zDelta, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    UINT OnGetDlgCode() override;
    bool OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnSysColorChange() override;
    void OnSettingChange() override;
    void OnSetFont(CFont* font, bool redraw) override;

    CGridCtrlCell* GetCell(int nRow, int nCol) const;

private:
    enum MouseMode {
        MOUSE_NOTHING,
        MOUSE_SELECT_ALL,
        MOUSE_SELECT_COL,
        MOUSE_SELECT_ROW,
        MOUSE_SELECT_CELLS,
        MOUSE_OVER_ROW_DIVIDE,
        MOUSE_SIZING_ROW,
        MOUSE_OVER_COL_DIVIDE,
        MOUSE_SIZING_COL,
    };

    static DWORD CellKey(int row, int col) { return DWORD(col) * 65536u + DWORD(row); }
    void EraseBkgnd(CDC* dc);
    void InvalidateCell(int nRow, int nCol, int widen);
    LRESULT SendMessageToParent(int nRow, int nCol, int code);
    void OnSelecting(const CCellID& cell);
    void SelectCells(const CCellID& cell);
    void InvertBar(const CRect& rect);
    void SelectionToCtrlSet();
    void DropRemovedFromCtrlSet();

    int m_nRows = 0, m_nCols = 0, m_nFixedRows = 0, m_nFixedCols = 0;
    std::vector<UINT> m_arRowHeights, m_arColWidths;
    int m_nDefCellHeight = 30;
    int m_nDefCellWidth = 0;
    int m_nMargin = 0;
    std::vector<std::vector<std::unique_ptr<CGridCtrlCell>>> m_RowData;

    LOGFONT m_Logfont;
    CFont m_Font;

    COLORREF m_crGridColour, m_crTextColour, m_crTextBkColour, m_crBkColour;
    COLORREF m_crFixedTextColour, m_crFixedBkColour;
    COLORREF m_crWindowText, m_crWindowColour, m_cr3DFace, m_crShadow;

    int m_nGridLines = GVL_BOTH;
    bool m_bEditable = true;
    bool m_bAllowDraw = true;
    bool m_bHandleTabKey = true;
    bool m_bAllowRowResize = true;
    bool m_bAllowColumnResize = true;
    CRect m_rcEdit;

    CCellID m_idCurrentCell, m_LeftClickDownCell, m_SelectionStartCell;
    CPoint m_LeftClickDownPoint, m_LastMousePoint;
    MouseMode m_MouseMode = MOUSE_NOTHING;

    std::map<DWORD, CCellID> m_SelectedCellMap, m_PrevSelectedCellMap;

    int m_nVScrollMax = 0, m_nHScrollMax = 0;
    int m_nResizeCaptureRange = 3;
    int m_nRowsPerWheelNotch = 3;
    int m_nCellsDrawn = 0;
    ContextMenuHandler m_contextMenu;
};

// What the grid paints, where, and what it leaves alone.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/gui/SysInfo.h"

namespace {

constexpr COLORREF kCellBack = RGB(250, 250, 200);
constexpr COLORREF kFixedBack = RGB(200, 220, 240);
constexpr COLORREF kGridLine = RGB(0, 128, 0);
constexpr COLORREF kOutside = RGB(0, 0, 128);

struct PaintFixture : GridFixture {
    PaintFixture() {
        grid.SetTextBkColour(kCellBack);
        grid.SetFixedBkColour(kFixedBack);
        grid.SetGridColour(kGridLine);
        grid.SetBkColour(kOutside);
    }
    CRect Cell(int row, int col) {
        CRect r;
        grid.CellRect(row, col, &r);
        return r;
    }
    // Pixels of the image inside r (inclusive) that are not of colour c.
    static int CountOther(const QImage& image, const CRect& r, COLORREF c) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) n += PixelAt(image, x, y) != c;
        return n;
    }
};

TEST(GridPaint, CellsLinesAndTheAreaBeyondThem) {
    PaintFixture f;
    f.grid.SetCellText(2, 2, "");
    const QImage image = f.Render();
    const CRect cell = f.Cell(2, 2);
    // An empty non-fixed cell is its background up to the grid lines on its last pixels.
    EXPECT_EQ(f.CountOther(image, CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1),
                           kCellBack),
              0);
    EXPECT_EQ(PixelAt(image, cell.right, cell.top + 5), kGridLine);
    EXPECT_EQ(PixelAt(image, cell.left + 5, cell.bottom), kGridLine);
    // A cell with text has some pixels of text in it.
    EXPECT_GT(f.CountOther(image, f.Cell(3, 2), kCellBack), 10);
    // Right of the last column and below the last row: the background colour.
    EXPECT_EQ(PixelAt(image, 690, 100), kOutside);
    EXPECT_EQ(PixelAt(image, 100, 28 + 16 * 21 + 20), kOutside);
    // Fixed cells: light top-left and dark bottom-right borders around the fixed background.
    const CRect head = f.Cell(0, 2);
    EXPECT_EQ(PixelAt(image, head.left + 3, head.top), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, head.left, head.top + 3), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, head.right, head.top + 3), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(image, head.left + 3, head.bottom), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(image, head.left + 2, head.top + 2), kFixedBack);
    // Every pixel was painted.
    EXPECT_EQ(image.rect().width(), 700);
    EXPECT_EQ(f.CountOther(image, CRect(0, 0, 699, 419), kUnpainted), 700 * 420);
}

TEST(GridPaint, CurrentSelectedAndColouredCells) {
    PaintFixture f;
    f.grid.SetCurrentCell(4, 3);
    f.grid.SetSelectedRange(6, 1, 6, 1);
    f.grid.SetCellText(6, 1, "");
    f.grid.SetCellTextColour(8, 1, RGB(255, 0, 0));
    const QImage image = f.Render();

    const CRect cur = f.Cell(4, 3);
    EXPECT_EQ(PixelAt(image, cur.left, cur.top + 5), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, cur.left + 5, cur.top), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, cur.left + 2, cur.top + 2), kCellBack);
    const CRect sel = f.Cell(6, 1);
    EXPECT_EQ(PixelAt(image, sel.left + 3, sel.top + 3), GetSysColor(COLOR_HIGHLIGHT));
    // The headings of the current cell's row and column stand out with a raised edge, two
    // pixels deep; the other headings have a one-pixel border.
    for (const CRect& head : {f.Cell(0, 3), f.Cell(4, 0)})
        EXPECT_EQ(PixelAt(image, head.right - 1, head.top + 5), GetSysColor(COLOR_3DSHADOW));
    for (const CRect& head : {f.Cell(0, 2), f.Cell(5, 0)})
        EXPECT_EQ(PixelAt(image, head.right - 1, head.top + 5), kFixedBack);
    // Text in the cell's own colour.
    const CRect red = f.Cell(8, 1);
    int redPixels = 0;
    for (int y = red.top; y < red.bottom; ++y)
        for (int x = red.left; x < red.right; ++x) {
            // Anti-aliased glyph strokes: reddish, not necessarily pure red.
            const COLORREF c = PixelAt(image, x, y);
            redPixels += GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90;
        }
    EXPECT_GT(redPixels, 5);
}

TEST(GridPaint, NoCellIsDrawnWhileDrawingIsOff) {
    PaintFixture f;
    f.grid.SetDrawing(false, false);
    QImage image = f.Render();
    CRect inside = f.Cell(3, 2);
    inside.right -= 1;  // the grid lines on the last pixels are drawn either way
    inside.bottom -= 1;
    EXPECT_EQ(f.CountOther(image, inside, kCellBack), 0);  // background only, no text
    f.grid.SetDrawing(true, false);
    image = f.Render();
    EXPECT_GT(f.CountOther(image, f.Cell(3, 2), kCellBack), 10);
}

TEST(GridPaint, EditingRectangleIsLeftUnpaintedWhileTheFlagIsSet) {
    PaintFixture f;
    f.Click(3, 2);  // the begin-edit notification records the editing rectangle
    const CRect edit = f.grid.GetEditingRect();
    ASSERT_EQ(edit, f.Cell(3, 2));
    f.grid.m_bEditing = true;
    QImage image = f.Render();
    // The editor covers right and bottom up to, not including, the rectangle's last pixels.
    EXPECT_EQ(f.CountOther(image, CRect(edit.left, edit.top, edit.right - 1, edit.bottom - 1),
                           kUnpainted),
              0);
    EXPECT_NE(PixelAt(image, edit.right + 3, edit.top + 3), kUnpainted);
    EXPECT_NE(PixelAt(image, edit.left + 3, edit.top - 3), kUnpainted);

    f.grid.m_bEditing = false;
    image = f.Render();
    EXPECT_EQ(f.CountOther(image, edit, kUnpainted), (edit.Width() + 1) * (edit.Height() + 1));
}

TEST(GridPaint, OnlyCellsInsideTheClipBoxAreDrawn) {
    PaintFixture f;
    f.Render();
    EXPECT_EQ(f.grid.CellsDrawnInLastPaint(), 17 * 11);

    const CRect cell = f.Cell(5, 5);
    const QRect inner(cell.left + 2, cell.top + 2, 10, 10);
    const QImage image = f.Render(QRegion(inner));
    EXPECT_EQ(f.grid.CellsDrawnInLastPaint(), 1);
    EXPECT_EQ(PixelAt(image, inner.left() + 1, inner.top() + 1), kCellBack);
    EXPECT_EQ(PixelAt(image, cell.left + 1, cell.top + 1), kUnpainted);

    // A strip across a border draws the cells on both sides of it.
    f.Render(QRegion(QRect(cell.right - 1, cell.top + 2, 4, 4)));
    EXPECT_EQ(f.grid.CellsDrawnInLastPaint(), 2);
}

TEST(GridPaint, ScrolledGridDrawsFromTheFirstShownRowAndColumn) {
    GridFixture f(300, 150);
    f.grid.EnsureVisible(16, 10);
    const CCellID topLeft = f.grid.GetTopleftNonFixedCell();
    ASSERT_GT(topLeft.row, 1);
    ASSERT_GT(topLeft.col, 1);
    CRect r;
    EXPECT_FALSE(f.grid.CellRect(1, 1, &r));  // scrolled out: no rectangle
    ASSERT_TRUE(f.grid.CellRect(topLeft.row, topLeft.col, &r));
    EXPECT_EQ(r.TopLeft(), CPoint(40, 28));
    ASSERT_TRUE(f.grid.CellRect(0, topLeft.col, &r));  // its heading moves along
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(f.grid.CellFromPoint(CPoint(41, 29)), topLeft);
    f.Render();
    const CCellRange vis = f.grid.GetVisibleNonFixedCellRange();
    const int rows = vis.GetMaxRow() - vis.GetMinRow() + 1, cols = vis.GetMaxCol() - vis.GetMinCol() + 1;
    EXPECT_EQ(f.grid.CellsDrawnInLastPaint(), 1 + rows + cols + rows * cols);
}

TEST(GridPrint, FixedRowsAndRowsDrawnWithLinesAndWithoutScreenStyles) {
    CGridCtrl grid;
    ShapeLikeChannelTable(grid);
    grid.SetTextBkColour(kCellBack);
    grid.SetCurrentCell(1, 1);
    grid.SetSelectedRange(2, 1, 2, 1);
    grid.SetCellText(1, 1, "");
    grid.SetCellText(2, 1, "");
    QImage page(700, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDevice(&page));
    dc.SetPrinting(true);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);

    grid.PrintFixedRows(&dc);
    dc.SetViewportOrg(0, 40);
    grid.PrintRow(&dc, 1);
    dc.SetViewportOrg(0, 70);
    grid.PrintRow(&dc, 2);
    dc.ReleaseDevice();

    auto at = [&](int x, int y) { return PixelAt(page, x, y); };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    // Heading row: lines along the top, bottom and the column edges; the cells are not filled.
    EXPECT_EQ(at(10, 0), black);
    EXPECT_EQ(at(10, 27), black);
    EXPECT_EQ(at(0, 10), black);
    EXPECT_EQ(at(39, 10), black);
    EXPECT_EQ(at(134, 10), black);
    EXPECT_EQ(at(137, 2), white);
    // Row 1 at y = 40: cells in the plain style, so the current cell has no frame and the
    // background is the grid's text background.
    const COLORREF back = grid.GetTextBkColour();
    EXPECT_EQ(at(42, 42), back);
    EXPECT_EQ(at(40, 45), back);
    EXPECT_EQ(at(39, 45), black);  // column 0's right line
    EXPECT_EQ(at(0, 45), black);   // and its left one
    EXPECT_EQ(at(45, 40), back);    // no top line except for row 0
    EXPECT_EQ(at(45, 40 + 20), black);
    EXPECT_EQ(at(134, 45), black);
    // Row 2 at y = 70: selected, but printed plain; its lines start one pixel above the row.
    EXPECT_EQ(at(45, 72), back);
    EXPECT_EQ(at(134, 69), black);
}

}  // namespace

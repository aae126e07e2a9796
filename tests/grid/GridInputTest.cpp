// The grid under the mouse, the wheel and the keyboard, and what it tells its parent.
#include <QCursor>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/gui/SysInfo.h"

namespace {

// A click on an editable cell sends the selection change and then the edit request, which carries
// the cell's text and its rectangle in screen coordinates. The grid keeps the same rectangle in
// client coordinates as its editing rect.
TEST(GridMouse, ClickOnAnEditableCellMovesThereAndAsksToEditIt) {
    GridFixture f;
    f.Click(3, 2);
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID(3, 2));
    // ASSERT rather than EXPECT because the next line reads notices[1], which would be out of
    // range with fewer than two notices.
    ASSERT_EQ(f.parent.Codes(), (std::vector<int>{GVN_SELCHANGED, GVN_BEGINLABELEDIT}));
    const Notice& edit = f.parent.notices[1];
    EXPECT_EQ(edit.row, 3);
    EXPECT_EQ(edit.col, 2);
    EXPECT_EQ(edit.text, "3.2");
    CRect cell;
    f.grid.CellRect(3, 2, &cell);
    EXPECT_EQ(f.grid.GetEditingRect(), cell);
    // The notice's rect is compared only after ClientToScreen, so a notice in client coordinates
    // fails here even though GetEditingRect matched above.
    f.grid.ClientToScreen(&cell);
    EXPECT_EQ(edit.rect, cell);
    // The release also tells the parent that the grid was clicked.
    QCoreApplication::processEvents();
    // The command reaches the parent only once the event queue has run, so this check must follow
    // processEvents.
    EXPECT_EQ(f.parent.commands, std::vector<UINT>{1016});
}

TEST(GridMouse, ClickOnAReadOnlyCellMovesThereWithoutAskingToEdit) {
    GridFixture f;
    // The read-only cell still becomes current; only the edit request is dropped.
    f.grid.SetCellState(4, 5, GVIS_READONLY);
    f.Click(4, 5);
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID(4, 5));
    EXPECT_EQ(f.parent.Codes(), std::vector<int>{GVN_SELCHANGED});
}

TEST(GridMouse, ClickOnTheCurrentCellAsksToEditOnReleaseAndMovesNothing) {
    GridFixture f;
    f.grid.SetCurrentCell(2, 3);
    // Discards what SetCurrentCell itself sent, so only the click's notices are counted.
    f.parent.notices.clear();
    QTest::mousePress(f.W(), Qt::LeftButton, Qt::NoModifier, f.CenterOf(2, 3));
    // The press on the cell that is already current changes no selection, so nothing may be sent
    // before the release.
    EXPECT_TRUE(f.parent.notices.empty());
    QTest::mouseRelease(f.W(), Qt::LeftButton, Qt::NoModifier, f.CenterOf(2, 3));
    EXPECT_EQ(f.parent.Codes(), std::vector<int>{GVN_BEGINLABELEDIT});
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID(2, 3));
}

TEST(GridMouse, ClicksOnHeadersAndOutsideTheCells) {
    struct Case {
        const char* what;
        QPoint point;
        CCellID current;
        std::vector<int> codes;
    };
    // Points follow the fixture's layout: a 28-pixel heading row, 21-pixel rows, column 1 from x =
    // 40 to 135 and column 2 from 135 to 195. So x = 200 is in column 3, y = 100 is in row 4 (91
    // to 112, since 28 + 3 × 21 = 91), and the empty-area y is 28 + 336 + 10 = 374, ten pixels
    // below row 16.
    const Case cases[] = {
        // A header click makes the first non-fixed cell under it current and edits nothing.
        {"column heading", QPoint(200, 10), CCellID(1, 3), {GVN_SELCHANGED}},
        {"row number", QPoint(10, 100), CCellID(4, 1), {GVN_SELCHANGED}},
        {"corner", QPoint(5, 5), CCellID(1, 1), {GVN_SELCHANGED}},
        // Beyond the last row nothing is hit, so nothing happens at all.
        {"empty area", QPoint(100, 28 + 16 * 21 + 10), CCellID(), {}},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps one case's current cell from affecting the next click.
        GridFixture f;
        QTest::mouseClick(f.W(), Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(f.grid.GetCurrentCell(), c.current) << c.what;
        EXPECT_EQ(f.parent.Codes(), c.codes) << c.what;
    }
}

TEST(GridMouse, EmptyAreaClickDoesNotEditThePreviousCurrentCell) {
    GridFixture f;
    f.grid.SetCurrentCell(2, 2);
    f.parent.notices.clear();
    QTest::mouseClick(f.W(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 28 + 16 * 21 + 10));
    EXPECT_EQ(f.parent.Count(GVN_BEGINLABELEDIT), 0);
    // Runs the queue so a posted command would have arrived before commands is checked for
    // emptiness.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.parent.commands.empty());
}

TEST(GridMouse, DragSelectsTheCellsBetweenPressAndPointer) {
    GridFixture f;
    QTest::mousePress(f.W(), Qt::LeftButton, Qt::NoModifier, f.CenterOf(2, 2));
    QTest::mouseMove(f.W(), f.CenterOf(4, 3));
    // Pressing on (2, 2) and moving to (4, 3) spans rows 2 to 4 and columns 2 to 3, so 3 × 2 = 6
    // cells.
    EXPECT_EQ(f.grid.GetSelectedCount(), 6);
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID(4, 3));
    QTest::mouseRelease(f.W(), Qt::LeftButton, Qt::NoModifier, f.CenterOf(4, 3));
    // The release lands on the cell the drag made current, so the edit request is for row 4, not
    // the pressed row 2.
    EXPECT_EQ(f.parent.notices.back().code, GVN_BEGINLABELEDIT);
    EXPECT_EQ(f.parent.notices.back().row, 4);
}

// Column 2's left border in the heading row lies at x = 135.
TEST(GridMouse, BorderSizingFollowsTheResizeSwitches) {
    // Each case turns column sizing on or off and gives the pointer expected over the heading
    // border and column 1's width after dragging it.
    struct Case {
        bool columns;
        HCURSOR pointerOverBorder;
        int widthAfterDrag;
    };
    // Pressed at x = 134, released 30 to the right: column 1 (from x = 40) becomes 124 wide.
    const Case cases[] = {{true, IDC_SIZEWE, 134 + 30 - 40}, {false, IDC_ARROW, 95}};
    for (const Case& c : cases) {
        GridFixture f;
        f.grid.EnableRowColumnResize(false, c.columns);
        // Resets the pointer so each case starts from the arrow, whatever the previous case left.
        SetCursor(LoadCursor(IDC_ARROW));
        const QPoint border(134, 10);
        // Starts inside column 1's heading, so the next move reaches the border from a point not
        // on one.
        QTest::mouseMove(f.W(), QPoint(120, 10));
        QTest::mouseMove(f.W(), border);
        EXPECT_EQ(GetCursor(), c.pointerOverBorder) << c.columns;
        EXPECT_EQ(f.W()->cursor().shape(),
                  c.columns ? Qt::SizeHorCursor : Qt::ArrowCursor);
        // The row borders never change the pointer: row resizing is off in both cases.
        QTest::mouseMove(f.W(), QPoint(20, 48));
        EXPECT_EQ(GetCursor(), IDC_ARROW);
        QTest::mouseMove(f.W(), border);

        QTest::mousePress(f.W(), Qt::LeftButton, Qt::NoModifier, border);
        // The drag moves in two steps. A width of 124 rather than 109 shows that the width comes
        // from the release point, not the first move.
        QTest::mouseMove(f.W(), border + QPoint(15, 0));
        QTest::mouseMove(f.W(), border + QPoint(30, 0));
        QTest::mouseRelease(f.W(), Qt::LeftButton, Qt::NoModifier, border + QPoint(30, 0));
        EXPECT_EQ(f.grid.GetColumnWidth(1), c.widthAfterDrag) << c.columns;
        // Column 2 keeps 60 pixels: dragging a border sizes only the column to its left.
        EXPECT_EQ(f.grid.GetColumnWidth(2), 60);
        // After the release no pointer clip, no mouse capture and no sizing pointer remain, in
        // both cases.
        EXPECT_FALSE(GetClipCursor(nullptr));
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(GetCursor(), IDC_ARROW);
    }
}

TEST(GridMouse, RowBorderDragSizesTheRowAboveTheBorder) {
    GridFixture f;
    f.grid.EnableRowColumnResize(true, false);
    // y = 28 + 21 + 1 = 50, one pixel into row 2.
    const QPoint border(20, 28 + 21 + 1);  // just below the border between rows 1 and 2
    QTest::mouseMove(f.W(), QPoint(20, 40));
    QTest::mouseMove(f.W(), border);
    EXPECT_EQ(GetCursor(), IDC_SIZENS);
    QTest::mousePress(f.W(), Qt::LeftButton, Qt::NoModifier, border);
    QTest::mouseMove(f.W(), border + QPoint(0, 9));
    QTest::mouseRelease(f.W(), Qt::LeftButton, Qt::NoModifier, border + QPoint(0, 9));
    // Row 1 starts at y = 28 and the release is at 59, so its new height is 59 - 28 = 31.
    EXPECT_EQ(f.grid.GetRowHeight(1), 21 + 1 + 9);
    EXPECT_EQ(f.grid.GetRowHeight(2), 21);
    // The sizing bar is gone once the drag is over.
    const QImage image = f.Render();
    // Compares the release row with one two pixels lower; equal colours mean no sizing bar is
    // still drawn there.
    EXPECT_EQ(PixelAt(image, 300, border.y() + 9), PixelAt(image, 300, border.y() + 11));
}

TEST(GridMouse, RightClickShowsTheMenuOnlyOverASelection) {
    std::vector<CPoint> shown;
    {
        GridFixture f;
        f.grid.SetContextMenuHandler([&](CGridCtrl&, CPoint p) { shown.push_back(p); });
        // With selection disabled the click on (2, 2) selects nothing, so the right-click finds no
        // selection.
        f.grid.m_bEnableSelection = false;  // as the channel table has it
        f.Click(2, 2);
        QTest::mouseClick(f.W(), Qt::RightButton, Qt::NoModifier, f.CenterOf(2, 2));
        EXPECT_TRUE(shown.empty());

        f.grid.m_bEnableSelection = true;
        f.Click(3, 3);
        ASSERT_EQ(f.grid.GetSelectedCount(), 1);
        QTest::mouseClick(f.W(), Qt::RightButton, Qt::NoModifier, f.CenterOf(3, 3));
        ASSERT_EQ(shown.size(), 1u);
        // The handler receives the click point in screen coordinates.
        CPoint expected(f.CenterOf(3, 3).x(), f.CenterOf(3, 3).y());
        f.grid.ClientToScreen(&expected);
        EXPECT_EQ(shown[0], expected);

        // A grid whose owner gave it no menu shows none, selection or not.
        f.grid.SetContextMenuHandler(nullptr);
        QTest::mouseClick(f.W(), Qt::RightButton, Qt::NoModifier, f.CenterOf(3, 3));
        // The count stays at one because no handler is set.
        EXPECT_EQ(shown.size(), 1u);
    }
}

// Sends one vertical wheel event at client point (100, 100) with the given angle delta, where 120
// is one standard notch and positive is away from the user.
void Wheel(QWidget* w, int delta) {
    QWheelEvent e(QPointF(100, 100), w->mapToGlobal(QPointF(100, 100)), QPoint(),
                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, but the scroll requests made in response are posted, so they
    // need the processEvents below.
    QApplication::sendEvent(w, &e);
    QCoreApplication::processEvents();  // the wheel's requests are posted
}

TEST(GridWheel, RowsPerNotchComeFromTheDesktopSetting) {
    struct Case {
        int lines;
        int delta;
        std::vector<ScrollRequest> requests;
    };
    const ScrollRequest up{SB_VERT, SB_LINEUP}, down{SB_VERT, SB_LINEDOWN};
    const ScrollRequest pageUp{SB_VERT, SB_PAGEUP}, pageDown{SB_VERT, SB_PAGEDOWN};
    // At 3 rows per notch, a delta of 40 gives 3 × 40 / 120 = 1 row; at 1 row per notch, -240 is
    // two notches. In page mode each whole notch is one page, and a half notch (60) asks for
    // nothing.
    const Case cases[] = {
        {3, 120, {up, up, up}},
        {3, -120, {down, down, down}},
        {3, 40, {up}},  // a fine-grained wheel: a third of a notch is one row
        {1, -240, {down, down}},
        {WHEEL_PAGESCROLL, 120, {pageUp}},
        {WHEEL_PAGESCROLL, -240, {pageDown, pageDown}},
        {WHEEL_PAGESCROLL, 60, {}},
    };
    const int saved = platform::GetWheelScrollLines();
    // The loop changes the desktop setting, so it is saved here and restored at the end; EXPECT
    // failures in the loop do not skip that restore.
    EXPECT_EQ(saved, 3);  // the desktop default
    for (const Case& c : cases) {
        GridFixture f(300, 150);
        platform::SetWheelScrollLines(c.lines);
        // The fixture was built before the setting changed, so the grid must read the setting when
        // asked rather than keep a copy from construction.
        EXPECT_EQ(f.grid.GetRowsPerWheelNotch(), c.lines);
        Wheel(f.W(), c.delta);
        EXPECT_EQ(f.grid.requests, c.requests) << c.lines << " " << c.delta;
    }
    platform::SetWheelScrollLines(saved);
}

TEST(GridWheel, ThreeRowsPerNotchScrollTheTable) {
    GridFixture f(300, 150);
    Wheel(f.W(), -120);
    // One notch down at three rows per notch moves the top row from 1 to 1 + 3 = 4.
    EXPECT_EQ(f.grid.GetTopleftNonFixedCell(), CCellID(4, 1));
    Wheel(f.W(), 120);
    EXPECT_EQ(f.grid.GetTopleftNonFixedCell(), CCellID(1, 1));
}

TEST(GridKeys, EnterAsksToEditTheCurrentCell) {
    GridFixture f;
    f.grid.SetCurrentCell(5, 4);
    f.parent.notices.clear();
    QTest::keyClick(f.W(), Qt::Key_Return);
    ASSERT_EQ(f.parent.Codes(), std::vector<int>{GVN_BEGINLABELEDIT});
    EXPECT_EQ(f.parent.notices[0].row, 5);
    EXPECT_EQ(f.parent.notices[0].col, 4);
}

TEST(GridKeys, EnterWithoutACurrentCellAsksNothingAndDoesNotScroll) {
    GridFixture f(300, 150);
    f.grid.EnsureVisible(16, 10);
    const CCellID topLeft = f.grid.GetTopleftNonFixedCell();
    ASSERT_NE(topLeft, CCellID(1, 1));
    // Cleared so any request found below comes from the Enter key alone.
    f.grid.requests.clear();
    QTest::keyClick(f.W(), Qt::Key_Return);
    EXPECT_TRUE(f.parent.notices.empty());
    EXPECT_TRUE(f.grid.requests.empty());
    EXPECT_EQ(f.grid.GetTopleftNonFixedCell(), topLeft);
}

TEST(GridKeys, MovesStayInsideTheNonFixedCells) {
    struct Case {
        CCellID from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        CCellID to;
    };
    // The grid has 16 rows and 10 columns of non-fixed cells, and arrows stop at their edges. Tab
    // wraps from column 10 to column 1 of the next row, and Shift+Tab wraps from column 1 to
    // column 10 of the row above. Neither wraps past the last or first cell.
    const Case cases[] = {
        {{2, 2}, Qt::Key_Right, Qt::NoModifier, {2, 3}},
        {{2, 10}, Qt::Key_Right, Qt::NoModifier, {2, 10}},
        {{2, 1}, Qt::Key_Left, Qt::NoModifier, {2, 1}},
        {{1, 4}, Qt::Key_Up, Qt::NoModifier, {1, 4}},
        {{16, 4}, Qt::Key_Down, Qt::NoModifier, {16, 4}},
        {{5, 4}, Qt::Key_Down, Qt::NoModifier, {6, 4}},
        {{5, 4}, Qt::Key_Home, Qt::NoModifier, {1, 4}},
        {{5, 4}, Qt::Key_End, Qt::NoModifier, {16, 4}},
        {{5, 4}, Qt::Key_Tab, Qt::NoModifier, {5, 5}},
        {{5, 10}, Qt::Key_Tab, Qt::NoModifier, {6, 1}},
        {{16, 10}, Qt::Key_Tab, Qt::NoModifier, {16, 10}},  // the last cell: Tab leaves the grid
        {{5, 4}, Qt::Key_Tab, Qt::ShiftModifier, {5, 3}},
        {{5, 1}, Qt::Key_Tab, Qt::ShiftModifier, {4, 10}},
        {{1, 1}, Qt::Key_Tab, Qt::ShiftModifier, {1, 1}},
        // All rows are shown: Page Down cannot scroll, so it goes to the last row.
        {{5, 4}, Qt::Key_PageDown, Qt::NoModifier, {16, 4}},
        {{5, 4}, Qt::Key_PageUp, Qt::NoModifier, {1, 4}},
    };
    for (const Case& c : cases) {
        GridFixture f;
        f.grid.SetCurrentCell(c.from);
        QTest::keyClick(f.W(), c.key, c.mods);
        EXPECT_EQ(f.grid.GetCurrentCell(), c.to) << c.from.row << "," << c.from.col << " key "
                                                 << int(c.key);
    }
}

TEST(GridKeys, TabWrapOutOfViewScrollsOneLineDownAndFullyLeft) {
    GridFixture f(300, 150);
    f.grid.EnsureVisible(5, 10);
    f.grid.SetCurrentCell(5, 10);
    ASSERT_TRUE(f.grid.IsCellVisible(5, 10));
    // The wrap target must start hidden; otherwise the Tab would need no scroll.
    ASSERT_FALSE(f.grid.IsCellVisible(6, 1));
    ASSERT_GT(f.grid.GetScrollPos(SB_HORZ), 0);
    const CCellID topBefore = f.grid.GetTopleftNonFixedCell();
    f.grid.requests.clear();

    QTest::keyClick(f.W(), Qt::Key_Tab);
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID(6, 1));
    EXPECT_EQ(f.grid.GetScrollPos(SB_HORZ), 0);
    EXPECT_TRUE(f.grid.IsCellVisible(6, 1));
    ASSERT_FALSE(f.grid.requests.empty());
    EXPECT_EQ(f.grid.requests.back(), (ScrollRequest{SB_VERT, SB_LINEDOWN}));
    // Making (6, 1) visible took line-downs of its own; the wrap added one more.
    const auto downs = f.grid.Requests(SB_VERT).size();
    // Each vertical request is a one-row line-down, so the top row has moved by exactly their
    // count.
    EXPECT_EQ(f.grid.GetTopleftNonFixedCell().row, topBefore.row + int(downs));
}

TEST(GridKeys, ShiftTabWrapOutOfViewScrollsOneLineUpAndFullyRight) {
    GridFixture f(300, 150);
    // Rows are 21 pixels high, so position 11 × 21 = 231 scrolls past rows 1 to 11, leaving row 12
    // on top.
    f.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 11 * 21));  // row 12 on top
    f.grid.SetCurrentCell(12, 1);
    ASSERT_EQ(f.grid.GetScrollPos(SB_HORZ), 0);
    const int topBefore = f.grid.GetTopleftNonFixedCell().row;
    ASSERT_EQ(topBefore, 12);
    f.grid.requests.clear();

    QTest::keyClick(f.W(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID(11, 10));
    // Column 10 is the last column, so showing it takes the horizontal position to its limit.
    EXPECT_EQ(f.grid.GetScrollPos(SB_HORZ), f.grid.GetScrollLimit(SB_HORZ));
    EXPECT_EQ(f.grid.requests.back(), (ScrollRequest{SB_VERT, SB_LINEUP}));
    EXPECT_TRUE(f.grid.IsCellVisible(11, 10));
    // Just showing row 11 would put it on top; a top row below 11 shows the extra line-up.
    EXPECT_LT(f.grid.GetTopleftNonFixedCell().row, 11);
}

TEST(GridKeys, ArrowOutOfViewScrollsOneStepBeyondIt) {
    GridFixture f(300, 150);
    f.grid.SetCurrentCell(1, 3);
    ASSERT_TRUE(f.grid.IsCellVisible(1, 3));
    int presses = 0;
    // The cap of 10 ends the loop even if every column stayed in view.
    while (f.grid.IsCellVisible(1, f.grid.GetCurrentCell().col + 1) && presses < 10) {
        QTest::keyClick(f.W(), Qt::Key_Right);
        ++presses;
    }
    EXPECT_TRUE(f.grid.requests.empty());
    QTest::keyClick(f.W(), Qt::Key_Right);
    const CCellID cur = f.grid.GetCurrentCell();
    EXPECT_TRUE(f.grid.IsCellVisible(cur.row, cur.col));
    const auto horz = f.grid.Requests(SB_HORZ);
    ASSERT_GE(horz.size(), 2u);  // into view, then one more
    EXPECT_EQ(horz.back(), (ScrollRequest{SB_HORZ, SB_LINERIGHT}));
    // Each horizontal request scrolls one column, so the leftmost column is 1 plus their count.
    EXPECT_EQ(f.grid.GetTopleftNonFixedCell().col, 1 + int(horz.size()));
}

TEST(GridKeys, TabInViewDoesNotScroll) {
    GridFixture f;
    f.grid.SetCurrentCell(5, 10);
    QTest::keyClick(f.W(), Qt::Key_Tab);
    EXPECT_EQ(f.grid.GetCurrentCell(), CCellID(6, 1));
    // Both (5, 10) and (6, 1) fit in the full-size fixture, so the wrap needs no scrolling.
    EXPECT_TRUE(f.grid.requests.empty());
}

TEST(GridKeys, MovesTellTheParentLeavingThenEntering) {
    GridFixture f;
    f.grid.SetCurrentCell(3, 3);
    f.parent.notices.clear();
    QTest::keyClick(f.W(), Qt::Key_Down);
    // The first notice carries the old row 3 while leaving, and the second carries the new row 4.
    ASSERT_EQ(f.parent.Codes(), (std::vector<int>{GVN_SELCHANGING, GVN_SELCHANGED}));
    EXPECT_EQ(f.parent.notices[0].row, 3);
    EXPECT_EQ(f.parent.notices[1].row, 4);
}

TEST(GridScroll, RequestsMoveByRowsAndPagesWithinTheLimits) {
    GridFixture f(300, 150);
    const int limit = f.grid.GetScrollLimit(SB_VERT);
    ASSERT_GT(limit, 0);
    // Sixteen rows of 21 pixels make 336 pixels, so positions run from 0 to 335.
    EXPECT_EQ(f.grid.GetScrollMax(SB_VERT), 16 * 21 - 1);
    CRect client;
    f.grid.GetClientRect(&client);
    // A page is the client height less the 28-pixel heading row.
    const int page = client.Height() - 28;

    struct Step {
        UINT code;
        UINT pos;
        int expected;
    };
    // Each step starts where the last one ended. Lines move by 21 and pages by page, and every
    // result is clamped to 0 through limit: SB_LINEUP at 0 stays 0, and position 5000 becomes
    // limit. SB_ENDSCROLL leaves the position as it is.
    const Step steps[] = {
        {SB_LINEUP, 0, 0},       {SB_LINEDOWN, 0, 21},  {SB_LINEDOWN, 0, 42},
        {SB_LINEUP, 0, 21},      {SB_PAGEDOWN, 0, 21 + page},
        {SB_BOTTOM, 0, limit},   {SB_LINEDOWN, 0, limit}, {SB_PAGEDOWN, 0, limit},
        {SB_PAGEUP, 0, limit - page}, {SB_TOP, 0, 0}, {SB_PAGEUP, 0, 0},
        {SB_THUMBTRACK, 100, 100}, {SB_THUMBPOSITION, 5000, limit}, {SB_ENDSCROLL, 0, limit},
    };
    for (const Step& s : steps) {
        f.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, s.pos), 0);
        EXPECT_EQ(f.grid.GetScrollPos(SB_VERT), s.expected) << "code " << s.code;
    }
    // The display starts with a whole row.
    f.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
    // Position 30 is past row 1 (0 to 20) and partway into row 2 (21 to 41), so the first whole
    // row is 3.
    EXPECT_EQ(f.grid.GetTopleftNonFixedCell().row, 3);
}

TEST(GridScroll, BarsAppearOnlyWhenTheCellsDoNotFit) {
    GridFixture big;
    EXPECT_EQ(big.grid.GetScrollMax(SB_VERT), 0);
    EXPECT_EQ(big.grid.GetScrollMax(SB_HORZ), 0);
    CRect client;
    big.grid.GetClientRect(&client);
    // The default fixture fits every cell, so there are no bars and the client area keeps the full
    // 700 × 420.
    EXPECT_EQ(client, CRect(0, 0, 700, 420));

    GridFixture small(300, 150);
    EXPECT_GT(small.grid.GetScrollMax(SB_HORZ), 0);
    small.grid.GetClientRect(&client);
    // Both sides of the client area shrink, so both scroll bars take room.
    EXPECT_LT(client.Width(), 300);
    EXPECT_LT(client.Height(), 150);
}

TEST(GridSystem, ColourChangeFollowsOnlyColoursStillTakenFromTheSystem) {
    GridFixture f;
    const QPalette saved = QApplication::palette();
    // Only the fixed background is set explicitly; the other colours still come from the system.
    f.grid.SetFixedBkColour(RGB(10, 20, 30));
    QPalette pal = saved;
    pal.setColor(QPalette::Base, QColor(1, 2, 3));
    pal.setColor(QPalette::Text, QColor(4, 5, 6));
    QApplication::setPalette(pal);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid.GetTextBkColour(), RGB(1, 2, 3));
    EXPECT_EQ(f.grid.GetTextColour(), RGB(4, 5, 6));
    // The fixed text colour was never set, so it follows the palette's Text colour too.
    EXPECT_EQ(f.grid.GetFixedTextColour(), RGB(4, 5, 6));
    EXPECT_EQ(f.grid.GetFixedBkColour(), RGB(10, 20, 30));
    // Restores the palette so later tests see the system colours, which the last check confirms
    // through the text background.
    QApplication::setPalette(saved);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid.GetTextBkColour(), GetSysColor(COLOR_WINDOW));
}

}  // namespace

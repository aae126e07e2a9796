// The grid's row-selection switch: selections of whole rows made from the row numbers and with
// Shift and the arrow keys, while a click in a cell still only asks to edit it.
#include <gtest/gtest.h>

#include <functional>

#include "GridTestSupport.h"

namespace {

// Turns row selection on before any gesture, and Key sends a single key click to the grid's
// widget.
struct RowGrid : GridFixture {
    RowGrid() { grid.m_bRowSelection = true; }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(W(), key, mods);
    }
    // Every row that is selected must be selected in each of its non-fixed cells, and nothing
    // fixed is ever selected.
    std::vector<int> WholeRows() {
        // The check c >= 1 relies on the channel table having exactly one fixed column, column 0.
        std::vector<int> rows = grid.GetSelectedRows();
        for (int r : rows)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                EXPECT_EQ(grid.IsCellSelected(r, c), c >= 1) << r << "," << c;
        return rows;
    }
};

// Each case builds a fresh RowGrid, so no selection carries over from the case before.
TEST(GridRowSelection, GesturesSelectWholeRows) {
    struct Case {
        const char* what;
        std::function<void(RowGrid&)> gestures;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"click on a number", [](RowGrid& g) { g.Click(3, 0); }, {3}},
        {"shift+click extends",
         [](RowGrid& g) {
             g.Click(3, 0);
             g.Click(6, 0, Qt::ShiftModifier);
         },
         {3, 4, 5, 6}},
        {"ctrl+click adds",
         [](RowGrid& g) {
             g.Click(3, 0);
             g.Click(8, 0, Qt::ControlModifier);
         },
         {3, 8}},
        {"ctrl+click removes",
         [](RowGrid& g) {
             // The Shift+click selects rows 3 to 5, and the Ctrl+click then toggles row 4 off.
             g.Click(3, 0);
             g.Click(5, 0, Qt::ShiftModifier);
             g.Click(4, 0, Qt::ControlModifier);
         },
         {3, 5}},
        {"shift+down and shift+up",
         [](RowGrid& g) {
             // Row 7 is selected by the click, the two Shift+Down presses extend to rows 8 and 9,
             // and Shift+Up takes back row 9.
             g.Click(7, 0);
             g.Key(Qt::Key_Down, Qt::ShiftModifier);
             g.Key(Qt::Key_Down, Qt::ShiftModifier);
             g.Key(Qt::Key_Up, Qt::ShiftModifier);
         },
         {7, 8}},
        {"a move without shift drops the selection",
         [](RowGrid& g) {
             g.Click(7, 0);
             g.Key(Qt::Key_Down);
         },
         {}},
        {"a click in a cell drops the selection",
         [](RowGrid& g) {
             g.Click(7, 0);
             g.Click(2, 4);
         },
         {}},
        {"a column heading selects nothing", [](RowGrid& g) { g.Click(0, 4); }, {}},
        {"the corner selects every row",
         [](RowGrid& g) { g.Click(0, 0); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowGrid g;
        c.gestures(g);
        EXPECT_EQ(g.WholeRows(), c.rows);
    }
}

// A click on a row number moves the current cell to column 1 of that row, the first non-fixed
// column, and asks for no edit. A click on a cell sends exactly one GVN_BEGINLABELEDIT.
TEST(GridRowSelection, ACellClickStillAsksToEditAndANumberClickDoesNot) {
    RowGrid g;
    g.Click(5, 0);
    EXPECT_EQ(g.parent.Count(GVN_BEGINLABELEDIT), 0);
    EXPECT_EQ(g.grid.GetCurrentCell(), CCellID(5, 1));
    g.Click(5, 3);
    EXPECT_EQ(g.parent.Count(GVN_BEGINLABELEDIT), 1);
}

// With the switch off, Shift+Down from (3, 2) extends only down column 2, not across the whole
// row.
TEST(GridRowSelection, WithoutTheSwitchShiftAndArrowsSelectCellsAsBefore) {
    GridFixture g;
    g.Click(3, 2);
    QTest::keyClick(g.W(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(g.grid.IsCellSelected(4, 2));
    EXPECT_FALSE(g.grid.IsCellSelected(4, 3));
}

}  // namespace

/*
 * Provides the harness for the grid tests. RecordingParent keeps each notification the grid sends
 * as a Notice and answers begin-edit requests with a value the test sets. RecordingGrid logs every
 * scroll call before passing it on to CGridCtrl. GridFixture shapes the grid with
 * ShapeLikeChannelTable before creating it inside the parent, then shows and activates the window
 * and gives the grid focus. Click, Render and PixelAt all work in the grid's client coordinates,
 * so cell rectangles from CellRect can be used directly as pixel positions.
 */
#pragma once
// A grid in a parent window that records what the grid tells it, and a grid that records the
// scroll requests it receives.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "grid/GridCtrl.h"
#include "platform/gui/Wnd.h"

struct Notice {
    int code;
    int row, col;
    std::string text;
    CRect rect;  // screen coordinates
};

class RecordingParent : public CWnd {
public:
    std::vector<Notice> notices;
    std::vector<UINT> commands;
    LRESULT beginEditResult = 0;

    // Copies the code, row, column, text and rectangle of the GridNotify, answers
    // GVN_BEGINLABELEDIT with beginEditResult and every other code with 0, and returns true to
    // mark the message handled.
    bool OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        const auto* nm = reinterpret_cast<const GridNotify*>(lParam);
        notices.push_back({nm->hdr.code, nm->item.row, nm->item.col, nm->item.strText, nm->rect});
        *result = nm->hdr.code == GVN_BEGINLABELEDIT ? beginEditResult : 0;
        return true;
    }
    bool OnCmdMsg(UINT id) override {
        commands.push_back(id);
        return true;
    }
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const Notice& n : notices) out.push_back(n.code);
        return out;
    }
    int Count(int code) const {
        int n = 0;
        for (const Notice& x : notices) n += x.code == code;
        return n;
    }
};

struct ScrollRequest {
    int bar;  // SB_HORZ or SB_VERT
    UINT code;
    bool operator==(const ScrollRequest&) const = default;
};

class RecordingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    std::vector<ScrollRequest> requests;
    // Recorded before being forwarded, so the grid still scrolls normally and the log keeps the
    // order of arrival.
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override {
        requests.push_back({SB_VERT, code});
        CGridCtrl::OnVScroll(code, pos, bar);
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override {
        requests.push_back({SB_HORZ, code});
        CGridCtrl::OnHScroll(code, pos, bar);
    }
    std::vector<ScrollRequest> Requests(int bar) const {
        std::vector<ScrollRequest> out;
        for (const ScrollRequest& r : requests)
            if (r.bar == bar) out.push_back(r);
        return out;
    }
};

// The channel table's shape: 17 rows and 11 columns, row 0 and column 0 fixed.
inline void ShapeLikeChannelTable(CGridCtrl& grid) {
    // The widths add up to 650 and the heights to 28 + 16 × 21 = 364, which fits inside the
    // fixture's default 700 × 420 client area. The headings read H0 to H10, column 0 holds the row
    // numbers, and every other cell holds "row.column".
    grid.SetRows(17);
    grid.SetColumns(11);
    grid.SetFixedRows(1);
    grid.SetFixedColumns(1);
    const int widths[11] = {40, 95, 60, 95, 60, 50, 50, 50, 50, 50, 50};
    for (int c = 0; c < 11; ++c) grid.SetColumnWidth(c, widths[c]);
    grid.SetRowHeight(0, 28);
    for (int r = 1; r < 17; ++r) grid.SetRowHeight(r, 21);
    for (int c = 0; c < 11; ++c) grid.SetCellText(0, c, "H" + std::to_string(c));
    for (int r = 1; r < 17; ++r) {
        grid.SetCellText(r, 0, std::to_string(r));
        for (int c = 1; c < 11; ++c)
            grid.SetCellText(r, c, std::to_string(r) + "." + std::to_string(c));
    }
    for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 11; ++c) grid.SetCellFormat(r, c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A parent window with a grid of the given client size in it, shown and active.
struct GridFixture {
    RecordingParent parent;
    RecordingGrid grid;

    // The grid is shaped before Create. The window is activated and the fixture waits for it, so
    // that key clicks reach the focused grid. Scroll requests made during setup are then
    // discarded, so each test sees only its own.
    explicit GridFixture(int width = 700, int height = 420, bool channelTable = true) {
        parent.Create("", CRect(0, 0, width + 20, height + 20), nullptr, 0);
        if (channelTable) ShapeLikeChannelTable(grid);
        grid.Create(CRect(10, 10, 10 + width, 10 + height), &parent, 1016);
        grid.SetDrawing(true, true);
        parent.ShowWindow(SW_SHOW);
        QApplication::setActiveWindow(parent.Widget());
        (void)QTest::qWaitForWindowActive(parent.Widget());
        grid.SetFocus();
        grid.requests.clear();
    }

    QWidget* W() { return grid.Widget(); }

    // Uses the integer mean of the inclusive edges; for example, cell (1, 1), spanning 40 to 134
    // and 28 to 48, has its centre at (87, 38).
    QPoint CenterOf(int row, int col) {
        CRect r;
        grid.CellRect(row, col, &r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void Click(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(W(), Qt::LeftButton, mods, CenterOf(row, col));
    }

    // Paints the grid's whole client area into an image pre-filled with a colour no grid uses.
    QImage Render(QRegion region = QRegion()) {
        QImage image(W()->size(), QImage::Format_RGB32);
        // This fill colour is the same as kUnpainted, so pixels the grid never touched can be
        // counted.
        image.fill(QColor(255, 0, 255));
        // The region is painted at its own place in the image.
        const QRegion area = region.isEmpty() ? QRegion(W()->rect()) : region;
        // An empty region stands for the whole widget. The target offset is the region's own
        // top-left corner, so every painted pixel lands at its client coordinates.
        W()->render(&image, area.boundingRect().topLeft(), area, QWidget::DrawChildren);
        return image;
    }
};

// Converts the pixel to a COLORREF so that it compares directly with RGB constants and
// GetSysColor.
inline COLORREF PixelAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

constexpr COLORREF kUnpainted = RGB(255, 0, 255);

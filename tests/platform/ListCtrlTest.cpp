// The list control of the windows that follow several jobs at once: rows in columns, a bar per
// row in a progress column, tooltips that carry a text cut short, and rows as tall as the
// wrapped text of the stretching column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>

#include "platform/gui/ListCtrl.h"
#include "res/ResourceData.h"

namespace {

class ListCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.Create("", CRect(0, 0, 500, 300), nullptr, 0));
        ASSERT_TRUE(list_.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 410, 210), &parent_, 77));
        ASSERT_EQ(list_.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
        ASSERT_EQ(list_.InsertColumn(1, "State", LVCFMT_LEFT, 0), 1);
        ASSERT_EQ(list_.InsertColumn(2, "Progress", LVCFMT_LEFT, 80), 2);
        list_.SetProgressColumn(2);
        list_.StretchColumn(1);
    }

    CWnd parent_;
    CListCtrl list_;
};

TEST_F(ListCtrlTest, RowsCellsAndBarsAnswerOnlyForCellsThatExist) {
    EXPECT_EQ(parent_.GetDlgItem(77), &list_);
    EXPECT_EQ(list_.GetColumnCount(), 3);
    EXPECT_EQ(list_.GetColumnHeading(1), "State");
    // A column before others would move every index the window keeps: refused.
    EXPECT_EQ(list_.InsertColumn(0, "Early"), -1);
    EXPECT_EQ(list_.GetColumnCount(), 3);

    EXPECT_EQ(list_.InsertItem(5, "second"), 0) << "past the end is the end";
    EXPECT_EQ(list_.InsertItem(0, "first"), 0);
    ASSERT_EQ(list_.GetItemCount(), 2);
    EXPECT_EQ(list_.GetItemText(0, 0), "first");
    EXPECT_EQ(list_.GetItemText(1, 0), "second");

    EXPECT_TRUE(list_.SetItemText(1, 1, "writing"));
    EXPECT_EQ(list_.GetItemText(1, 1), "writing");
    EXPECT_FALSE(list_.SetItemText(2, 1, "no such row"));
    EXPECT_FALSE(list_.SetItemText(0, 3, "no such column"));
    EXPECT_EQ(list_.GetItemText(-1, 0), "");

    // Bars start empty and stay within 0..100.
    EXPECT_EQ(list_.GetItemProgress(0, 2), 0);
    const struct { int set, shown; } bars[] = {{37, 37}, {100, 100}, {250, 100}, {-5, 0}};
    for (const auto& bar : bars) {
        EXPECT_TRUE(list_.SetItemProgress(0, 2, bar.set));
        EXPECT_EQ(list_.GetItemProgress(0, 2), bar.shown) << bar.set;
    }
    EXPECT_EQ(list_.GetItemProgress(5, 2), -1);
    EXPECT_FALSE(list_.SetItemProgress(5, 2, 10));

    // A cell's tooltip is its text unless it was given one of its own, which a new text keeps.
    EXPECT_EQ(list_.GetItemToolTip(1, 1), "writing");
    EXPECT_TRUE(list_.SetItemToolTip(0, 0, "/dev/ttyUSB0"));
    EXPECT_TRUE(list_.SetItemText(0, 0, "usb-FTDI_port0"));
    EXPECT_EQ(list_.GetItemToolTip(0, 0), "/dev/ttyUSB0");

    EXPECT_TRUE(list_.DeleteItem(0));
    EXPECT_EQ(list_.GetItemText(0, 0), "second");
    EXPECT_TRUE(list_.DeleteAllItems());
    EXPECT_EQ(list_.GetItemCount(), 0);
}

TEST_F(ListCtrlTest, StretchingColumnTakesTheRestAndItsLongTextMakesItsRowTaller) {
    parent_.ShowWindow(SW_SHOW);
    auto* view = qobject_cast<QTreeWidget*>(list_.Widget());
    ASSERT_NE(view, nullptr);
    list_.InsertItem(0, "short");
    list_.InsertItem(1, "long");
    list_.SetItemText(0, 1, "done");
    QApplication::processEvents();
    // The stretching column has the width the others leave.
    EXPECT_GT(list_.GetColumnWidth(1), 100);
    EXPECT_LE(list_.GetColumnWidth(0) + list_.GetColumnWidth(1) + list_.GetColumnWidth(2),
              view->viewport()->width());

    const int oneLine = view->visualItemRect(view->topLevelItem(0)).height();
    // A reason with a path in it: words and a long run without blanks both wrap.
    list_.SetItemText(1, 1,
                      "failed: written partly: restore from the backup "
                      "/home/user/.local/share/radvex/backups/"
                      "2026-12-13_14-05-09_usb-FTDI_FT232R_USB_UART_A10K7QZ3-if00-port0.qmd");
    QApplication::processEvents();
    const int wrapped = view->visualItemRect(view->topLevelItem(1)).height();
    EXPECT_GE(wrapped, 2 * oneLine - 8) << "the long text did not wrap onto more lines";
    // However long the text, a row stays within three lines; the tooltip holds the rest.
    const std::string differences(60, 'x');
    std::string veryLong;
    for (int i = 0; i < 20; ++i)
        veryLong += "Channel " + std::to_string(i) + ": " + differences + "; ";
    list_.SetItemText(1, 1, veryLong);
    QApplication::processEvents();
    const int line = oneLine - 8;  // a row is its text and a margin of 8 pixels
    EXPECT_LE(view->visualItemRect(view->topLevelItem(1)).height(), 3 * line + 8 + 3);
    EXPECT_GE(view->visualItemRect(view->topLevelItem(1)).height(), 3 * line + 8 - 3);
    EXPECT_EQ(list_.GetItemToolTip(1, 1), veryLong);
    // The row goes back to one line when its text does.
    list_.SetItemText(1, 1, "done");
    QApplication::processEvents();
    EXPECT_EQ(view->visualItemRect(view->topLevelItem(1)).height(), oneLine);
}

}  // namespace

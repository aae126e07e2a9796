/*
 * Qt subclasses behind built-in controls. NativeComboBox adds sorted insertion and sends drop-down
 * and close-up notifications through dlgbuild::Notify. NativeListView sets up a QTreeWidget as a
 * flat list that cannot be selected or edited. Its ListViewDelegate reads the view's progress,
 * stretch and elide-middle settings when painting and sizing each cell. Row heights depend on the
 * stretch column's width, so resizing that column schedules a new layout.
 */
#include "platform/gui/NativeControls.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/gui/Controls.h"
#include "platform/gui/DialogBuilder.h"

NativeComboBox::NativeComboBox(QWidget* parent, bool sorted) : QComboBox(parent), sorted_(sorted) {
    setEditable(false);
    // Entries come only from code, never from typing.
    setInsertPolicy(QComboBox::NoInsert);
}

// Upper-bound binary search, so a new text goes after equal ones. With "a", "B", "c", inserting
// "b" returns 2: mid 1 compares equal (lo becomes 2), then mid 2 is greater (hi becomes 2). The
// result is meaningful only if the list is already sorted.
int NativeComboBox::InsertionIndex(const QString& text) const {
    if (!sorted_) return count();
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(itemText(mid), text, Qt::CaseInsensitive) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void NativeComboBox::showPopup() {
    // The notification goes out before the popup opens, so its handler can still change the
    // entries.
    dlgbuild::Notify(this, CBN_DROPDOWN);
    // The flag ensures CBN_CLOSEUP is sent once per opened popup, and not when hidePopup runs
    // without a preceding showPopup.
    dropped_ = true;
    QComboBox::showPopup();
}

void NativeComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (dropped_) {
        dropped_ = false;
        dlgbuild::Notify(this, CBN_CLOSEUP);
    }
}

namespace {

// Paints a progress column's cells as bars and lets only the stretching column wrap its text;
// the other columns keep one line and are cut short with "...".
class ListViewDelegate : public QStyledItemDelegate {
public:
    // A row grows to at most this many lines; a longer text ends in "..." and its tooltip
    // holds it whole, so one long text cannot push the other rows out of sight.
    static constexpr int kMaxLines = 3;

    explicit ListViewDelegate(NativeListView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!view_->IsProgressColumn(index.column()))
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The text is cleared so the background and state are painted without it, and the bar is
        // drawn on top.
        cell.text.clear();
        QStyle* style = view_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view_);
        QStyleOptionProgressBar bar;
        bar.initFrom(view_);
        const int margin = 3;
        // The bar is the font height plus 2, limited to the cell less its margins. For a 24-pixel
        // cell with a 16-pixel font: min(18, 18) = 18, placed (24 - 18) / 2 = 3 pixels down.
        const int height =
            std::min(option.rect.height() - 2 * margin, option.fontMetrics.height() + 2);
        bar.rect = QRect(option.rect.left() + margin,
                         option.rect.top() + (option.rect.height() - height) / 2,
                         option.rect.width() - 2 * margin, height);
        bar.minimum = 0;
        bar.maximum = 100;
        // A cell without the role paints as 0.
        bar.progress = index.data(NativeListView::kProgressRole).toInt();
        bar.textVisible = false;
        bar.state = option.state | QStyle::State_Horizontal;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, view_);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (view_->IsProgressColumn(index.column()))
            return QSize(40, option.fontMetrics.height() + 8);
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        int height = option.fontMetrics.height() + 8;
        // The tree view asks without the column's width; the wrapping column's text is laid
        // out here as the style will paint it, so its row is as tall as its lines.
        if (index.column() == view_->StretchColumn()) {
            // Uses the style's focus-frame margin plus one on each side.
            const int margin =
                view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
            const int width = view_->columnWidth(index.column()) - 2 * margin;
            // A width of 0 or less, as in a column not yet laid out, keeps the one-line height.
            if (width > 0) height = std::max(height, WrappedHeight(option, index, width) + 8);
        }
        size.setHeight(std::max(size.height(), height));
        return size;
    }

protected:
    int WrappedHeight(const QStyleOptionViewItem& option, const QModelIndex& index,
                      int width) const {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTextLayout layout(cell.text, cell.font);
        layout.setTextOption(wrap);
        qreal height = 0;
        int lines = 0;
        layout.beginLayout();
        // Stops after kMaxLines, so a row is measured as at most 3 lines.
        for (QTextLine line = layout.createLine(); line.isValid() && lines < kMaxLines;
             line = layout.createLine(), ++lines) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        // Rounds up, so fractional line heights never cut off the last line.
        return int(std::ceil(height));
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == view_->StretchColumn())
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
        // Only columns marked through SetElideMiddleColumn lose their middle; all others are cut
        // at the end.
        option->textElideMode =
            view_->IsElideMiddleColumn(index.column()) ? Qt::ElideMiddle : Qt::ElideRight;
    }

private:
    NativeListView* view_;
};

}  // namespace

NativeListView::NativeListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Rows differ in height once the stretch column wraps.
    setUniformRowHeights(false);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new ListViewDelegate(this));
    header()->setSectionsMovable(false);
    // Turned off so that only the chosen column stretches.
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColumnCount(0);
    // Rows are as tall as their wrapped text: when the wrapping column changes width, their
    // heights are measured again.
    connect(header(), &QHeaderView::sectionResized, this, [this](int col, int, int) {
        // Resizing any other column leaves the row heights alone.
        if (col == stretch_) scheduleDelayedItemsLayout();
    });
}

void NativeListView::SetStretchColumn(int col) {
    // The previous stretch column goes back to Interactive if it still exists.
    if (stretch_ >= 0 && stretch_ < header()->count())
        header()->setSectionResizeMode(stretch_, QHeaderView::Interactive);
    stretch_ = col;
    // A column that does not exist yet gets its Stretch mode in CListCtrl::InsertColumn when it is
    // added.
    if (col >= 0 && col < header()->count())
        header()->setSectionResizeMode(col, QHeaderView::Stretch);
}

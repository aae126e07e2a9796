/*
 * Implements the report-style list control on top of a NativeListView, the QTreeWidget found
 * behind the CWnd's widget. Each method looks the view up again and returns a failure value
 * (false, -1, 0 or an empty string) when the widget is not one. Column formats are kept in the
 * header item's UserRole, so each new row takes the alignment of the columns that exist when it is
 * inserted. Progress values and a cell's own tooltip live in the item roles kProgressRole and
 * kOwnToolTipRole, which the view's delegate and the tooltip logic read back.
 */
#include "platform/gui/ListCtrl.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "platform/gui/DialogBuilder.h"
#include "platform/gui/NativeControls.h"

namespace {

// dynamic_cast yields null for a widget of any other type, which every caller treats as failure.
NativeListView* View(const CWnd* wnd) { return dynamic_cast<NativeListView*>(wnd->Widget()); }

// Both indexes are range-checked here, so callers can pass subItem straight to the item's
// per-column calls.
QTreeWidgetItem* Cell(const CWnd* wnd, int item, int subItem) {
    NativeListView* v = View(wnd);
    if (!v || item < 0 || item >= v->topLevelItemCount() || subItem < 0 ||
        subItem >= v->columnCount())
        return nullptr;
    return v->topLevelItem(item);
}

// Any format other than right or centre maps to left, including unknown values; LVCFMT_RIGHT (1)
// gives AlignRight | AlignVCenter.
Qt::Alignment AlignmentOf(int format) {
    const Qt::Alignment h = format == LVCFMT_RIGHT    ? Qt::AlignRight
                            : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

}  // namespace

// A parent with a widget is required, and WS_CHILD is always added to the style.
bool CListCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->Widget()) return false;
    QWidget* w = dlgbuild::CreateNativeControl(kClassListView, "", style | WS_CHILD, rect,
                                               parent->Widget(), id);
    if (!w) return false;
    Attach(w, id);
    return true;
}

int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width) {
    NativeListView* v = View(this);
    if (!v || col < 0) return -1;
    // Columns are only ever added at the end in practice; one before others would shift the
    // indexes kept for progress, stretch and elision, so it is refused rather than half-done.
    const int count = v->columnCount();
    if (col < count) return -1;
    // An index past the end collapses to the count: with 3 columns, col 7 creates column 3.
    col = count;
    v->setColumnCount(count + 1);
    QTreeWidgetItem* header = v->headerItem();
    header->setText(col, QString::fromStdString(heading));
    header->setTextAlignment(col, AlignmentOf(format));
    // InsertItem reads this stored format to align each new row's cells.
    header->setData(col, Qt::UserRole, format);
    // The stretch column may have been chosen before its column existed; its Stretch mode is
    // applied here in that case.
    v->header()->setSectionResizeMode(
        col, col == v->StretchColumn() ? QHeaderView::Stretch : QHeaderView::Interactive);
    // Negative widths clamp to 0.
    v->setColumnWidth(col, std::max(0, width));
    return col;
}

int CListCtrl::GetColumnCount() const {
    NativeListView* v = View(this);
    return v ? v->columnCount() : 0;
}

bool CListCtrl::SetColumnWidth(int col, int width) {
    NativeListView* v = View(this);
    if (!v || col < 0 || col >= v->columnCount()) return false;
    v->setColumnWidth(col, std::max(0, width));
    return true;
}

int CListCtrl::GetColumnWidth(int col) const {
    NativeListView* v = View(this);
    return v && col >= 0 && col < v->columnCount() ? v->columnWidth(col) : 0;
}

std::string CListCtrl::GetColumnHeading(int col) const {
    NativeListView* v = View(this);
    if (!v || col < 0 || col >= v->columnCount()) return {};
    return v->headerItem()->text(col).toStdString();
}

bool CListCtrl::SetColumnHeading(int col, const std::string& heading) {
    NativeListView* v = View(this);
    if (!v || col < 0 || col >= v->columnCount()) return false;
    v->headerItem()->setText(col, QString::fromStdString(heading));
    return true;
}

void CListCtrl::SetProgressColumn(int col) {
    if (NativeListView* v = View(this)) v->SetProgressColumn(col);
}

void CListCtrl::StretchColumn(int col) {
    if (NativeListView* v = View(this)) v->SetStretchColumn(col);
}

void CListCtrl::ElideMiddle(int col) {
    if (NativeListView* v = View(this)) v->SetElideMiddleColumn(col);
}

int CListCtrl::GetItemCount() const {
    NativeListView* v = View(this);
    return v ? v->topLevelItemCount() : 0;
}

int CListCtrl::InsertItem(int item, const std::string& text) {
    NativeListView* v = View(this);
    // A row needs at least one column because its text goes into column 0. An index past the end
    // is clamped: with 5 rows, item 9 becomes 5.
    if (!v || item < 0 || v->columnCount() == 0) return -1;
    item = std::min(item, v->topLevelItemCount());
    auto* row = new QTreeWidgetItem;
    for (int col = 0; col < v->columnCount(); ++col) {
        // Progress cells start at 0 only if the column is already marked as progress when the row
        // is inserted.
        row->setTextAlignment(col, AlignmentOf(v->headerItem()->data(col, Qt::UserRole).toInt()));
        if (v->IsProgressColumn(col)) row->setData(col, NativeListView::kProgressRole, 0);
    }
    v->insertTopLevelItem(item, row);
    // Setting the text through SetItemText also sets the cell's tooltip.
    SetItemText(item, 0, text);
    return item;
}

bool CListCtrl::DeleteItem(int item) {
    NativeListView* v = View(this);
    if (!v || item < 0 || item >= v->topLevelItemCount()) return false;
    // takeTopLevelItem hands the item back to the caller, so it is deleted here.
    delete v->takeTopLevelItem(item);
    return true;
}

bool CListCtrl::DeleteAllItems() {
    NativeListView* v = View(this);
    if (!v) return false;
    v->clear();
    return true;
}

bool CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
    QTreeWidgetItem* row = Cell(this, item, subItem);
    if (!row) return false;
    const QString t = QString::fromStdString(text);
    // Unchanged text returns early, so neither the cell nor its tooltip is touched again.
    if (row->text(subItem) == t) return true;
    row->setText(subItem, t);
    // The tooltip follows the text unless SetItemToolTip stored one of its own.
    const QString own = row->data(subItem, NativeListView::kOwnToolTipRole).toString();
    row->setToolTip(subItem, own.isEmpty() ? t : own);
    return true;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    QTreeWidgetItem* row = Cell(this, item, subItem);
    return row ? row->text(subItem).toStdString() : std::string();
}

bool CListCtrl::SetItemToolTip(int item, int subItem, const std::string& text) {
    QTreeWidgetItem* row = Cell(this, item, subItem);
    if (!row) return false;
    const QString t = QString::fromStdString(text);
    // The tooltip is stored apart from the text so that a later SetItemText keeps it. An empty one
    // falls back to the text.
    row->setData(subItem, NativeListView::kOwnToolTipRole, t);
    row->setToolTip(subItem, t.isEmpty() ? row->text(subItem) : t);
    return true;
}

std::string CListCtrl::GetItemToolTip(int item, int subItem) const {
    QTreeWidgetItem* row = Cell(this, item, subItem);
    return row ? row->toolTip(subItem).toStdString() : std::string();
}

bool CListCtrl::SetItemProgress(int item, int subItem, int percent) {
    QTreeWidgetItem* row = Cell(this, item, subItem);
    if (!row) return false;
    // For example, 150 becomes 100 and -5 becomes 0.
    percent = std::clamp(percent, 0, 100);
    // Setting the same value still repaints the cell; a timer that polls must not cost that.
    if (row->data(subItem, NativeListView::kProgressRole).toInt() != percent)
        row->setData(subItem, NativeListView::kProgressRole, percent);
    return true;
}

int CListCtrl::GetItemProgress(int item, int subItem) const {
    QTreeWidgetItem* row = Cell(this, item, subItem);
    // An existing cell without a progress value reads as 0; only a missing cell gives -1.
    return row ? row->data(subItem, NativeListView::kProgressRole).toInt() : -1;
}

bool CListCtrl::EnsureVisible(int item) {
    NativeListView* v = View(this);
    if (!v || item < 0 || item >= v->topLevelItemCount()) return false;
    v->scrollToItem(v->topLevelItem(item));
    return true;
}

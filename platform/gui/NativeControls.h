#pragma once
// Private to platform/gui: Qt widgets behind the built-in controls where Qt's own need a little
// more to behave like the controls the program is written against.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>

class NativeComboBox : public QComboBox {
public:
    NativeComboBox(QWidget* parent, bool sorted);
    bool IsSorted() const { return sorted_; }
    // Where a new entry goes: at the end, or in its sorted place (case-insensitive) when sorted.
    int InsertionIndex(const QString& text) const;
    bool IsDropped() const { return dropped_; }

    void showPopup() override;
    void hidePopup() override;

private:
    bool sorted_;
    bool dropped_ = false;
};

// Check boxes and radio buttons answer a click anywhere in their rectangle, as the template's
// controls do, not only on the box and its label.
class NativeCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class NativeRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The list view: rows under a header, without a tree's branches. It keeps which columns draw a
// progress bar, which one wraps its text and which ones lose their middle when cut short; its
// delegate paints the cells accordingly.
class NativeListView : public QTreeWidget {
public:
    // The item role that holds a progress cell's value.
    static constexpr int kProgressRole = Qt::UserRole + 1;
    // The role of a tooltip set apart from the text.
    static constexpr int kOwnToolTipRole = Qt::UserRole + 2;

    explicit NativeListView(QWidget* parent);
    bool IsProgressColumn(int col) const { return progress_.contains(col); }
    void SetProgressColumn(int col) { progress_.insert(col); }
    bool IsElideMiddleColumn(int col) const { return elideMiddle_.contains(col); }
    void SetElideMiddleColumn(int col) { elideMiddle_.insert(col); }
    int StretchColumn() const { return stretch_; }
    void SetStretchColumn(int col);

private:
    QSet<int> progress_;
    QSet<int> elideMiddle_;
    int stretch_ = -1;
};

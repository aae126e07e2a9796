#pragma once
// Private to platform/gui: Qt widgets behind the built-in controls where Qt's own need a little
// more to behave like the controls the program is written against.
#include <QComboBox>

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

#pragma once
// Private to platform/gui: Qt widgets behind the built-in controls where Qt's own need a little
// more to behave like the controls the program is written against.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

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

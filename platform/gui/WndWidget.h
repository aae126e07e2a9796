#pragma once
// The widget behind a window that this layer paints itself (CWnd::Create, registered classes).
// It forwards every event to its CWnd's handlers.
#include <QPointer>
#include <QWidget>

class CWnd;

class WndWidget : public QWidget {
public:
    explicit WndWidget(QWidget* parent = nullptr);
    void SetOwner(CWnd* owner) { owner_ = owner; }
    CWnd* Owner() const { return owner_; }

protected:
    bool event(QEvent* e) override;

private:
    CWnd* owner_ = nullptr;
};

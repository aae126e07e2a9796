/*
 * Wraps a QProgressBar created through the dialog builder, with every call going through Bar, so
 * each method returns 0 or does nothing when the control has no progress-bar widget. Range and
 * position live in the widget itself; only the step size is kept in this object. SetPos clamps
 * positions into the range, and StepIt wraps them back to the lower end.
 */
#include "platform/gui/ProgressCtrl.h"

#include <QProgressBar>
#include <algorithm>

#include "platform/gui/DialogBuilder.h"

namespace {
QProgressBar* Bar(const CWnd* wnd) { return qobject_cast<QProgressBar*>(wnd->Widget()); }
}  // namespace

bool CProgressCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->Widget()) return false;
    QWidget* w = dlgbuild::CreateNativeControl(kClassProgress, "", style | WS_CHILD, rect,
                                               parent->Widget(), id);
    if (!w) return false;
    Attach(w, id);
    return true;
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    // An upper bound below the lower one is raised to it, so SetRange32(50, 10) gives the range
    // 50..50.
    if (auto* b = Bar(this)) b->setRange(lower, std::max(lower, upper));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = upper = 0;
    if (auto* b = Bar(this)) lower = b->minimum(), upper = b->maximum();
}

int CProgressCtrl::SetPos(int pos) {
    auto* b = Bar(this);
    if (!b) return 0;
    const int old = GetPos();
    b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
    return old;
}

int CProgressCtrl::GetPos() const {
    auto* b = Bar(this);
    // Qt reports "no value yet" below the minimum; the control always has one.
    return b ? std::max(b->value(), b->minimum()) : 0;
}

int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }

int CProgressCtrl::SetStep(int step) {
    const int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt() {
    auto* b = Bar(this);
    if (!b) return 0;
    const int old = GetPos();
    int next = old + m_step;
    // Example: range 0..100, position 95, step 10: next is 105, which becomes 0 + (105 - 100) - 1
    // = 4.
    if (next > b->maximum()) next = b->minimum() + (next - b->maximum()) - 1;
    if (next < b->minimum()) next = b->minimum();
    b->setValue(next);
    return old;
}

#pragma once
// CProgressCtrl: a progress bar with a range and a position.
#include "platform/gui/Wnd.h"

class CProgressCtrl : public CWnd {
public:
    bool Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // clamped into the range; returns the previous position
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();  // advances by the step, wrapping to the lower end past the upper one

private:
    int m_step = 10;
};

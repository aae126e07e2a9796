#pragma once
// CControlBar: a bar along an edge of the frame (toolbar, status bar).
#include "platform/gui/Wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
public:
    void EnableDocking(DWORD dockStyle) { m_dockStyle = dockStyle; }
    DWORD GetDockStyle() const { return m_dockStyle; }
    CFrameWnd* GetParentFrame() const { return m_frame; }

protected:
    CFrameWnd* m_frame = nullptr;
    DWORD m_dockStyle = 0;
};

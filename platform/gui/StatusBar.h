#pragma once
// CStatusBar: panes along the bottom of the frame. A pane's id names a string resource whose
// text gives the pane's width (and its first text); the Num Lock indicator pane shows its text
// only while Num Lock is on.
#include <string>
#include <vector>

#include "platform/gui/ControlBar.h"

enum : UINT {
    SBPS_NORMAL = 0x0000,
    SBPS_NOBORDERS = 0x0100,
    SBPS_POPOUT = 0x0200,
    SBPS_DISABLED = 0x4000,
    SBPS_STRETCH = 0x0800,
};

class QObject;

class CStatusBar : public CControlBar {
public:
    ~CStatusBar() override;
    bool Create(CFrameWnd* parent, DWORD style, UINT id);
    bool SetIndicators(const UINT* ids, int count);

    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    bool SetPaneText(int index, const std::string& text, bool update = true);
    std::string GetPaneText(int index) const;
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    int GetCount() const { return int(m_panes.size()); }

    // Re-reads the keyboard indicators (done on a short timer while the bar exists).
    void UpdateIndicators();

private:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        std::string text;
        QWidget* label = nullptr;
    };
    void ShowPane(const Pane& pane);
    std::vector<Pane> m_panes;
    QObject* m_timer = nullptr;
};

// The window core: Qt events arrive as the CWnd handlers, with the framework's codes.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/Font.h"
#include "platform/gui/SysInfo.h"
#include "platform/gui/WindowClass.h"
#include "platform/gui/Wnd.h"

namespace {

// Lets through only digits and the dot, as an input filter of a frequency field does.
class DigitsOnly : public CWnd {
public:
    // Every character is recorded before filtering, including the ones that are dropped.
    std::vector<UINT> seen;
    void OnChar(UINT ch, UINT rep, UINT flags) override {
        seen.push_back(ch);
        // Only characters passed on to the base handler reach the native edit. Anything not passed
        // on is swallowed.
        if ((ch >= '0' && ch <= '9') || ch == '.') CWnd::OnChar(ch, rep, flags);
    }
};

TEST(WndAttach, CharFilterOnNativeLineEditLetsThroughOnlyWhatTheBaseHandlerPasses) {
    QWidget top;
    auto* edit = new QLineEdit(&top);
    DigitsOnly filter;
    // Attach wraps an existing Qt widget and gives it control ID 1017.
    filter.Attach(edit, 1017);
    top.show();
    QTest::keyClicks(edit, "4a3.x5");
    // The 'a' and 'x' were seen by the filter but never reached the text.
    EXPECT_EQ(edit->text().toStdString(), "43.5");
    EXPECT_EQ(filter.seen, (std::vector<UINT>{'4', 'a', '3', '.', 'x', '5'}));
    EXPECT_EQ(CWnd::FromWidget(edit), &filter);
    EXPECT_EQ(filter.GetDlgCtrlID(), 1017u);
}

class KeyRecorder : public CWnd {
public:
    std::vector<UINT> downs;
    std::vector<UINT> chars;
    bool eatDowns = true;
    void OnKeyDown(UINT vk, UINT rep, UINT flags) override {
        downs.push_back(vk);
        if (!eatDowns) CWnd::OnKeyDown(vk, rep, flags);
    }
    void OnChar(UINT ch, UINT, UINT) override { chars.push_back(ch); }
    // Claims arrows, characters and Tab, so those keys come to this window rather than being used
    // for focus movement.
    UINT OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB; }
};

TEST(WndKeys, VirtualKeyCodesAndCharacters) {
    KeyRecorder wnd;
    ASSERT_TRUE(wnd.Create("", CRect(0, 0, 100, 100), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    QWidget* w = wnd.Widget();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        UINT vk;
    };
    // Letters arrive as their upper-case code and digits as their character. Other keys map to the
    // matching VK code, and Shift+Tab is still VK_TAB.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},          {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT},   {Qt::Key_Down, Qt::NoModifier, VK_DOWN},
        {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR}, {Qt::Key_End, Qt::NoModifier, VK_END},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN}, {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
        {Qt::Key_Tab, Qt::ShiftModifier, VK_TAB}, {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
    };
    for (const Case& c : cases) {
        wnd.downs.clear();
        QTest::keyPress(w, c.key, c.mods);
        // A modifier arrives as its own key first.
        ASSERT_FALSE(wnd.downs.empty()) << int(c.key);
        EXPECT_EQ(wnd.downs.back(), c.vk) << int(c.key);
        // With Shift held, the first key-down is Shift itself, and Tab follows it.
        if (c.mods == Qt::ShiftModifier) {
            EXPECT_EQ(wnd.downs.front(), UINT(VK_SHIFT));
        }
    }
    wnd.chars.clear();
    QTest::keyClick(w, 'A');
    QTest::keyClicks(w, "b");
    // This event has no key code and only text, yet it must still reach OnChar as the character's
    // code point.
    QKeyEvent accented(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(w, &accented);
    EXPECT_EQ(wnd.chars, (std::vector<UINT>{'A', 'b', 0xE9}));
}

// Records every key-down the parent pre-translates, and swallows Return only when swallow is set.
class Parent : public CWnd {
public:
    std::vector<UINT> preTranslated;
    bool swallow = false;
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) preTranslated.push_back(UINT(msg->wParam));
        return swallow && msg->wParam == VK_RETURN;
    }
};

TEST(WndKeys, PreTranslateSeesEachKeyOnceAndCanSwallowIt) {
    Parent parent;
    ASSERT_TRUE(parent.Create("", CRect(0, 0, 200, 200), nullptr, 0));
    KeyRecorder child;
    child.eatDowns = false;  // unhandled keys travel on to the parent widget
    ASSERT_TRUE(child.Create("", CRect(0, 0, 50, 50), &parent, 5));
    parent.ShowWindow(SW_SHOW);
    QTest::keyPress(child.Widget(), Qt::Key_X);
    // The child forwards the unhandled X to the parent widget, yet the parent pre-translated it
    // exactly once.
    EXPECT_EQ(parent.preTranslated, std::vector<UINT>{'X'});
    EXPECT_EQ(child.downs, std::vector<UINT>{'X'});

    parent.swallow = true;
    // Pre-translation runs before the child's handler, so a swallowed key never reaches the child.
    QTest::keyPress(child.Widget(), Qt::Key_Return);
    EXPECT_EQ(child.downs, std::vector<UINT>{'X'});  // swallowed before the child saw it
    EXPECT_EQ(parent.GetDlgItem(5), &child);
    EXPECT_EQ(child.GetParent(), &parent);
}

class TimerWnd : public CWnd {
public:
    std::vector<UINT_PTR> ticks;
    // The timer is killed from inside its own third tick.
    void OnTimer(UINT_PTR id) override {
        ticks.push_back(id);
        if (ticks.size() >= 3) KillTimer(id);
    }
};

TEST(WndTimers, TickUntilKilledWithTheirOwnId) {
    TimerWnd wnd;
    // SetTimer returns the ID it was given.
    EXPECT_EQ(wnd.SetTimer(42, 5), 42u);
    // 100 ms is room for about twenty 5 ms ticks, so exactly three ticks prove the kill took
    // effect.
    QTest::qWait(100);
    EXPECT_EQ(wnd.ticks, (std::vector<UINT_PTR>{42, 42, 42}));
    // KillTimer reports false both for a timer already killed and for an ID never set.
    EXPECT_FALSE(wnd.KillTimer(42));  // already gone
    EXPECT_FALSE(wnd.KillTimer(7));
}

// Takes the capture on a left press and releases it on the release, recording every event.
class MouseWnd : public CWnd {
public:
    struct Event {
        UINT message, flags;
        CPoint point;
    };
    std::vector<Event> events;
    void OnLButtonDown(UINT f, CPoint p) override {
        events.push_back({WM_LBUTTONDOWN, f, p});
        SetCapture();
    }
    void OnLButtonUp(UINT f, CPoint p) override {
        events.push_back({WM_LBUTTONUP, f, p});
        ReleaseCapture();
    }
    void OnMouseMove(UINT f, CPoint p) override { events.push_back({WM_MOUSEMOVE, f, p}); }
};

TEST(WndMouse, CaptureKeepsTheMouseAndHandlersGetClientPointsAndFlags) {
    QWidget top;
    top.resize(300, 300);
    MouseWnd a, b;
    CWnd host;
    host.Attach(&top);
    ASSERT_TRUE(a.Create("", CRect(0, 0, 100, 100), &host, 1));
    // Sibling b sits to the right of a, so an event meant for a must never reach b.
    ASSERT_TRUE(b.Create("", CRect(150, 0, 250, 100), &host, 2));
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    // The point is in a's client coordinates. The flags combine the held button with the Shift
    // modifier.
    QTest::mousePress(a.Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    EXPECT_EQ(CWnd::GetCapture(), &a);
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0].point, CPoint(10, 20));
    EXPECT_EQ(a.events[0].flags, UINT(MK_LBUTTON | MK_SHIFT));

    QTest::mouseRelease(a.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 22));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_EQ(a.events.back().message, UINT(WM_LBUTTONUP));
    // Only a received the press and release, and capture is cleared once the button is up.
    EXPECT_TRUE(b.events.empty());
}

TEST(WndMouse, ConfinedPointerClampsThePointsHandlersSee) {
    MouseWnd wnd;
    ASSERT_TRUE(wnd.Create("", CRect(0, 0, 100, 100), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.Widget()));
    // The confinement rectangle covers the left half of the client area and is converted to screen
    // coordinates before ClipCursor.
    CRect clip(0, 0, 50, 50);
    wnd.ClientToScreen(&clip);
    ClipCursor(&clip);
    QTest::mouseMove(wnd.Widget(), QPoint(80, 10));
    ClipCursor(nullptr);
    ASSERT_FALSE(wnd.events.empty());
    // The move to x = 80 is clamped to 49, the last column inside a rectangle whose right edge is
    // 50 and exclusive.
    EXPECT_EQ(wnd.events.back().point, CPoint(49, 10));
    // After ClipCursor(nullptr), no confinement is reported.
    EXPECT_FALSE(GetClipCursor(nullptr));
}

class ScrollWnd : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> v;
    std::vector<CSize> sizes;
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override {
        v.push_back({code, pos});
        // Only a drag moves the position. The other codes are requests that this handler leaves
        // unanswered.
        if (code == SB_THUMBTRACK) SetScrollPos(SB_VERT, int(pos));
    }
    void OnSize(UINT, int cx, int cy) override { sizes.push_back({cx, cy}); }
};

TEST(WndScrollBars, PageAndRangeDecideVisibilityAndActionsArriveAsRequests) {
    ScrollWnd wnd;
    ASSERT_TRUE(wnd.Create("", CRect(0, 0, 200, 100), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 100));

    SCROLLINFO si;
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nMin = 0;
    // A range of 0 to 299 is 300 units, more than the 100-unit page, so the bar must appear.
    si.nMax = 299;
    si.nPage = 100;
    wnd.SetScrollInfo(SB_VERT, si);
    auto* bar = wnd.Widget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    wnd.GetClientRect(&client);
    // The visible bar narrows the client area by its width, and OnSize reports the new width.
    EXPECT_EQ(client.right, 200 - bar->width());
    ASSERT_FALSE(wnd.sizes.empty());
    EXPECT_EQ(wnd.sizes.back(), CSize(client.Width(), 100));

    // The position is clamped to the last page.
    wnd.SetScrollPos(SB_VERT, 1000);
    // The last page starts at nMax - nPage + 1 = 299 - 100 + 1 = 200, so 1000 is clamped to 200.
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 200);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 200);
    // Starting at 50 leaves room for both the step-down and page-up requests.
    wnd.SetScrollPos(SB_VERT, 50);

    // A click on the arrow is a request: the bar itself does not move.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    bar->setSliderPosition(120);  // a drag
    ASSERT_EQ(wnd.v.size(), 4u);
    EXPECT_EQ(wnd.v[0].first, UINT(SB_LINEDOWN));
    EXPECT_EQ(wnd.v[1].first, UINT(SB_PAGEUP));
    EXPECT_EQ(wnd.v[2].first, UINT(SB_BOTTOM));
    // A slider drag arrives as SB_THUMBTRACK carrying the new position. The handler applies it,
    // which the next check confirms.
    EXPECT_EQ(wnd.v[3], std::make_pair(UINT(SB_THUMBTRACK), 120u));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 120);

    // A page that covers the range hides the bar again.
    si.nPage = 300;
    wnd.SetScrollInfo(SB_VERT, si);
    EXPECT_FALSE(bar->isVisible());
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 100));
}

class NotifyWnd : public CWnd {
public:
    std::vector<int> codes;
    CFont* fontSeen = nullptr;
    // The result written here becomes SendMessage's return value.
    bool OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        *result = 7;
        return true;
    }
    void OnSetFont(CFont* f, bool) override { fontSeen = f; }
};

TEST(WndMessages, NotifySetFontAndPostedMessages) {
    NotifyWnd wnd;
    ASSERT_TRUE(wnd.Create("", CRect(0, 0, 10, 10), nullptr, 0));
    NMHDR hdr;
    hdr.code = -105;
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&hdr)), 7);
    CFont font;
    LOGFONT lf;
    // A height of -20 becomes a pixel size of 20 on the widget.
    lf.lfHeight = -20;
    font.CreateFontIndirect(&lf);
    wnd.SetFont(&font);
    EXPECT_EQ(wnd.fontSeen, &font);
    EXPECT_EQ(wnd.GetFont(), &font);
    EXPECT_EQ(wnd.Widget()->font().pixelSize(), 20);

    wnd.PostMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&hdr));
    // A posted message is queued and reaches OnNotify only when events are processed.
    EXPECT_EQ(wnd.codes.size(), 1u);  // not yet
    QCoreApplication::processEvents();
    EXPECT_EQ(wnd.codes.size(), 2u);

    // A message posted to a window that is gone by then is dropped.
    auto* gone = new NotifyWnd;
    gone->PostMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&hdr));
    delete gone;
    QCoreApplication::processEvents();
}

TEST(WndClasses, RegisteredControlIsTakenOverBySubclassing) {
    // The class is registered with a style and a background color. Creating a window from an
    // unknown class name returns nullptr.
    ASSERT_TRUE(RegisterWindowClass("TestPanelClass", {CS_DBLCLKS, COLOR_BTNFACE}));
    EXPECT_TRUE(IsWindowClassRegistered("TestPanelClass"));
    EXPECT_FALSE(IsWindowClassRegistered("NoSuchClass"));
    CWnd dialog;
    ASSERT_TRUE(dialog.Create("", CRect(0, 0, 300, 200), nullptr, 0));
    EXPECT_EQ(CreateRegisteredWindow("NoSuchClass", "", CRect(0, 0, 5, 5), &dialog, 9), nullptr);
    CWnd* standIn = CreateRegisteredWindow("TestPanelClass", "", CRect(10, 10, 110, 60), &dialog, 1016);
    ASSERT_NE(standIn, nullptr);
    QWidget* widget = standIn->Widget();

    MouseWnd grid;
    ASSERT_TRUE(grid.SubclassDlgItem(1016, &dialog));  // the stand-in is gone now
    EXPECT_EQ(grid.Widget(), widget);
    EXPECT_EQ(CWnd::FromWidget(widget), &grid);
    EXPECT_EQ(dialog.GetDlgItem(1016), &grid);
    MouseWnd other;
    // No control has ID 999, so subclassing fails.
    EXPECT_FALSE(other.SubclassDlgItem(999, &dialog));

    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Widget()));
    // The click on the taken-over widget reaches grid's handler with client coordinates.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    ASSERT_FALSE(grid.events.empty());
    EXPECT_EQ(grid.events.front().point, CPoint(5, 6));
}

}  // namespace

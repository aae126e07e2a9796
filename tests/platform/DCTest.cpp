// Device contexts: pixels where the framework's rules put them.
#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/gui/DC.h"
#include "platform/gui/Font.h"
#include "platform/gui/SysInfo.h"

namespace {

// Compares through COLORREF so results can be checked against the RGB constants below; the alpha
// channel of the image is dropped.
COLORREF At(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

// A 100 x 60 white RGB32 image with a CDC drawing on it; tests draw through dc and read pixels
// from the image that Done returns once the device is released.
struct ImageDC {
    QImage image{100, 60, QImage::Format_RGB32};
    CDC dc;
    ImageDC() {
        image.fill(Qt::white);
        dc.CreateFromDevice(&image);
    }
    const QImage& Done() {
        dc.ReleaseDevice();
        return image;
    }
};

// Right and bottom edges are exclusive: the fill of (10,10)-(20,15) covers columns 10..19 and rows
// 10..14, and the line from x 30 to 40 covers 30..39. The upward line from y 20 to 10 includes its
// start at 20 and stops at 11, leaving 10 white.
TEST(DCDrawing, FillsAndLinesExcludeTheirRightAndBottomEdges) {
    ImageDC t;
    t.dc.FillSolidRect(CRect(10, 10, 20, 15), kRed);
    EXPECT_EQ(t.dc.GetBkColor(), kRed);  // a solid fill leaves its colour as the background
    CPen pen(PS_SOLID, 1, kBlack);
    t.dc.SelectObject(&pen);
    t.dc.MoveTo(30, 5);
    t.dc.LineTo(40, 5);
    t.dc.MoveTo(50, 20);
    t.dc.LineTo(50, 10);  // upwards: from 20 to 11
    const QImage& img = t.Done();
    EXPECT_EQ(At(img, 10, 10), kRed);
    EXPECT_EQ(At(img, 19, 14), kRed);
    EXPECT_EQ(At(img, 20, 14), kWhite);
    EXPECT_EQ(At(img, 19, 15), kWhite);
    EXPECT_EQ(At(img, 30, 5), kBlack);
    EXPECT_EQ(At(img, 39, 5), kBlack);
    EXPECT_EQ(At(img, 40, 5), kWhite);
    EXPECT_EQ(At(img, 50, 20), kBlack);
    EXPECT_EQ(At(img, 50, 11), kBlack);
    EXPECT_EQ(At(img, 50, 10), kWhite);
}

// Draw3dRect paints the top and left sides in the first colour and the right and bottom in the
// second, and the top-right pixel (19,10) goes to the second. DrawEdge with BF_ADJUST shrinks the
// rectangle by its two-pixel border: (40,10,60,30) becomes (42,12,58,28). Outer and inner rows
// take the four 3D system colours, checked at rows 10, 11, 29 and 28.
TEST(DCDrawing, Draw3dRectAndRaisedEdge) {
    ImageDC t;
    t.dc.Draw3dRect(CRect(10, 10, 20, 20), kRed, kBlack);
    CRect edge(40, 10, 60, 30);
    t.dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(edge, CRect(42, 12, 58, 28));
    const QImage& img = t.Done();
    EXPECT_EQ(At(img, 10, 10), kRed);
    EXPECT_EQ(At(img, 18, 10), kRed);
    EXPECT_EQ(At(img, 19, 10), kBlack);  // the top-right corner belongs to the dark side
    EXPECT_EQ(At(img, 19, 19), kBlack);
    EXPECT_EQ(At(img, 10, 19), kBlack);
    EXPECT_EQ(At(img, 15, 15), kWhite);
    EXPECT_EQ(At(img, 45, 10), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(At(img, 45, 11), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(At(img, 45, 29), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(At(img, 45, 28), GetSysColor(COLOR_3DSHADOW));
}

// Inverting red (255,0,0) gives (0,255,255); InvertRect and PatBlt with DSTINVERT each invert, so
// the bar over columns 40..41 returns to red.
TEST(DCDrawing, InvertingTwiceRestores) {
    ImageDC t;
    t.dc.FillSolidRect(CRect(0, 0, 50, 60), kRed);
    t.dc.InvertRect(CRect(40, 0, 42, 60));
    // Read from the image while the dc is still attached, to see the state between the two
    // inversions.
    const QColor once = t.image.pixelColor(40, 5);
    t.dc.PatBlt(40, 0, 2, 60, DSTINVERT);
    const QImage& img = t.Done();
    EXPECT_EQ(once, QColor(0, 255, 255));
    EXPECT_EQ(At(img, 40, 5), kRed);
    EXPECT_EQ(At(img, 42, 5), kRed);  // right of the bar: untouched either way
}

// A fresh DC clips to the whole image as a simple region, and excluding a rectangle makes the
// region complex. SaveDC records that state, so the later intersection with (0,0,50,20) is undone
// by RestoreDC. A second restore of the same saved level fails. The full fill afterwards leaves
// only the excluded square 10..29 white.
TEST(DCClip, ExcludedRectanglesAreNotPaintedAndShapeTheClipBox) {
    ImageDC t;
    CRect box;
    EXPECT_EQ(t.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 100, 60));
    EXPECT_EQ(t.dc.ExcludeClipRect(CRect(10, 10, 30, 30)), COMPLEXREGION);
    const int saved = t.dc.SaveDC();
    EXPECT_EQ(t.dc.IntersectClipRect(CRect(0, 0, 50, 20)), COMPLEXREGION);
    t.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 50, 20));
    EXPECT_TRUE(t.dc.RestoreDC(saved));
    t.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 100, 60));
    EXPECT_FALSE(t.dc.RestoreDC(saved));  // already restored
    t.dc.FillSolidRect(CRect(0, 0, 100, 60), kRed);
    const QImage& img = t.Done();
    EXPECT_EQ(At(img, 9, 9), kRed);
    EXPECT_EQ(At(img, 10, 10), kWhite);
    EXPECT_EQ(At(img, 29, 29), kWhite);
    EXPECT_EQ(At(img, 30, 30), kRed);
    EXPECT_EQ(At(img, 70, 40), kRed);  // the intersection was undone with the saved state
}

// With MM_ANISOTROPIC a logical unit spans viewport extent over window extent: 400/100 = 4 pixels
// across and 200/100 = 2 down. With window origin 10, point (20,30) maps to ((20-10)*4, 30*2) =
// (40,60). The clip box comes back in logical units: 400/4 = 100 wide from origin 10 gives
// 10..110, and 300/2 = 150 down.
TEST(DCMapping, AnisotropicScalingAndOrigins) {
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDevice(&page));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 400);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 300);
    EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSX), 0);
    // SetMapMode returns the previous mode, which is MM_TEXT on a new DC.
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(400, 200);  // 4 device pixels per unit across, 2 down
    dc.SetWindowOrg(10, 0);
    CPoint p(20, 30);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(40, 60));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(20, 30));
    dc.FillSolidRect(CRect(10, 0, 20, 10), kRed);  // device 0..40 x 0..20
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 0, 110, 150));
    dc.ReleaseDevice();
    EXPECT_EQ(At(page, 0, 0), kRed);
    EXPECT_EQ(At(page, 39, 19), kRed);
    EXPECT_EQ(At(page, 40, 19), kWhite);
    EXPECT_EQ(At(page, 39, 20), kWhite);
}

// DT_CALCRECT returns the text height and widens the one-pixel rectangle to the measured width.
// With prefix processing "&&" draws as one ampersand, so "A&&B" measures narrower than with
// DT_NOPREFIX.
TEST(DCText, FormatFlagsPlaceAndMeasureText) {
    ImageDC t;
    LOGFONT lf;
    lf.lfHeight = -12;
    CFont font;
    font.CreateFontIndirect(&lf);
    t.dc.SelectObject(&font);
    const CSize extent = t.dc.GetTextExtent("WWW");
    EXPECT_GT(extent.cx, 12);
    TEXTMETRIC tm;
    ASSERT_TRUE(t.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(extent.cy, tm.tmHeight);

    CRect calc(0, 0, 1, 1);
    EXPECT_EQ(t.dc.DrawText("WWW", &calc, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(calc.Width(), extent.cx);

    // "&&" shows one ampersand unless prefixes are off.
    CRect a(0, 0, 1, 1), b(0, 0, 1, 1);
    t.dc.DrawText("A&&B", &a, DT_SINGLELINE | DT_CALCRECT);
    t.dc.DrawText("A&&B", &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_LT(a.Width(), b.Width());

    // Centred text sits in the middle; right-aligned text ends at the right; both are clipped.
    t.dc.SetBkMode(TRANSPARENT);
    t.dc.SetTextColor(kBlack);
    t.dc.DrawText("WWW", CRect(0, 0, 100, 30), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    t.dc.DrawText("WWWWWWWWWWWWWWWWWWWW", CRect(0, 40, 30, 60), DT_RIGHT | DT_SINGLELINE);
    const QImage& img = t.Done();
    // The ink's bounding box starts empty so that any drawn pixel sets it, and ASSERT_GE(maxX, 0)
    // proves some text was drawn. The box centre must lie near (50,15), the middle of the 100 x 30
    // band.
    int minX = 100, maxX = -1, minY = 30, maxY = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (At(img, x, y) != kWhite) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_NEAR((minX + maxX) / 2.0, 50, 3);
    EXPECT_NEAR((minY + maxY) / 2.0, 15, 4);
    // The long right-aligned line is clipped to its 30-pixel rectangle, so column 31 stays white
    // on every row of that band.
    for (int y = 40; y < 60; ++y) EXPECT_EQ(At(img, 31, y), kWhite) << y;
}

// SetFaceName cuts a 40-character name to 31 and keeps the terminator. GetLogFont gives 0 before
// the font is created and 60 afterwards. ToQFont turns the height of -15 into a pixel size of 15
// and keeps bold and italic.
TEST(DCFont, LogFontKeepsItsLayoutAndConverts) {
    LOGFONT lf;
    lf.lfHeight = -15;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    SetFaceName(&lf, std::string(40, 'x'));
    EXPECT_EQ(std::string(lf.lfFaceName).size(), 31u);  // cut, still terminated
    SetFaceName(&lf, "Liberation Sans");
    CFont font;
    EXPECT_EQ(font.GetLogFont(&lf), 0);  // nothing made yet
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    LOGFONT back;
    EXPECT_EQ(font.GetLogFont(&back), 60);
    EXPECT_EQ(std::string(back.lfFaceName), "Liberation Sans");
    const QFont q = font.ToQFont();
    EXPECT_EQ(q.pixelSize(), 15);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    LOGFONT system;
    GetMessageBoxFont(&system);
    EXPECT_LT(system.lfHeight, 0);
    EXPECT_GT(std::string(system.lfFaceName).size(), 0u);
}

}  // namespace

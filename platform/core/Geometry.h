/*
 * Value types for points, sizes and rectangles, plus a colour packed into one integer, all
 * constexpr so they can be built at compile time. CRect keeps its four edges and derives width,
 * height and corners from them. A rectangle is empty when right is not past left or bottom not
 * past top. Its right and bottom edges lie outside it, as PtInRect shows.
 */
#pragma once
// Points, sizes, rectangles and colours in the framework's own terms (pixels or logical units;
// rectangles exclude their right and bottom edges).
#include <algorithm>
#include <cstdint>

using COLORREF = std::uint32_t;  // 0x00BBGGRR
// Each component is masked to its low 8 bits, so RGB(256, 0, 0) gives red 0 instead of spilling
// into green; RGB(1, 2, 3) is 0x030201.
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }
// RGB never sets the top byte, so no colour RGB builds equals this value.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct CPoint {
    int x = 0, y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int x_, int y_) : x(x_), y(y_) {}
    constexpr bool operator==(const CPoint&) const = default;
};

struct CSize {
    int cx = 0, cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int cx_, int cy_) : cx(cx_), cy(cy_) {}
    constexpr bool operator==(const CSize&) const = default;
};

struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Inverted edges also count as empty: left 5 and right 3 give width -2.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // CRect(0, 0, 10, 10) holds (9, 9) but not (10, 5).
    constexpr bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    constexpr void SetRectEmpty() { left = top = right = bottom = 0; }
    constexpr void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    // Positive values grow every side: CRect(2, 2, 4, 4) inflated by (1, 1) becomes (1, 1, 5, 5),
    // width 4.
    constexpr void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Intersection; false (and an empty rectangle) when the two do not meet.
    constexpr bool IntersectRect(const CRect& a, const CRect& b) {
        *this = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
        // CRect(0, 0, 5, 5) and (3, 3, 8, 8) give (3, 3, 5, 5). Rectangles that only touch, such
        // as (0, 0, 5, 5) and (5, 0, 8, 5), give width 0, so the result is reset to all zeros and
        // false returned.
        if (IsRectEmpty()) { SetRectEmpty(); return false; }
        return true;
    }
    constexpr bool operator==(const CRect&) const = default;
};


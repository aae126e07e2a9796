#pragma once
// Device contexts: drawing in the framework's terms (colour values, rectangles that exclude their
// right and bottom edges, lines that exclude their end point, text with format flags, fonts from
// a LOGFONT, a clip region, mapping modes) on a Qt paint device.
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CWnd;
class CFont;
class QPainter;
class QPaintDevice;

// DrawText format flags.
enum : UINT {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000, DT_WORD_ELLIPSIS = 0x40000,
};
// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Pen styles.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_NULL = 5 };
// Mapping modes.
enum : int { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
// GetDeviceCaps indexes.
enum : int {
    HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90,
    PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113,
};
// Clip region kinds returned by the clip operations.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Raster operations of PatBlt.
enum : DWORD { PATCOPY = 0x00F00021, DSTINVERT = 0x00550009, BLACKNESS = 0x00000042,
               WHITENESS = 0x00FF0062 };
// DrawEdge edges and borders.
enum : UINT {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = 0x5, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9, EDGE_SUNKEN = 0xA,
    BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF,
    BF_ADJUST = 0x2000,
};

struct TEXTMETRIC {
    int tmHeight = 0;  // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
};

class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    bool CreatePen(int style, int width, COLORREF color);
    bool DeleteObject();
    bool IsCreated() const { return created_; }
    int Style() const { return style_; }
    int Width() const { return width_; }
    COLORREF Color() const { return color_; }

private:
    bool created_ = false;
    int style_ = PS_SOLID, width_ = 1;
    COLORREF color_ = 0;
};

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    bool CreateSolidBrush(COLORREF color);
    bool DeleteObject();
    bool IsCreated() const { return created_; }
    COLORREF Color() const { return color_; }

private:
    bool created_ = false;
    COLORREF color_ = 0;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Draws on device (an image, a printer, a picture) with a painter of its own, until
    // ReleaseDevice or destruction. False when the device cannot be painted on.
    bool CreateFromDevice(QPaintDevice* device);
    // Draws through a painter someone else holds (print preview, a widget's paint event).
    bool AttachPainter(QPainter* painter);
    // A context for measuring text like the screen does (a memory context in the framework).
    bool CreateCompatibleDC(CDC* other);
    void ReleaseDevice();
    QPainter* Painter() const;  // platform use
    QPaintDevice* Device() const;

    // Printing contexts leave out the screen-only styles (current cell, selection).
    bool IsPrinting() const;
    void SetPrinting(bool printing);

    // Selection of drawing objects; each returns the object selected before (null: the default).
    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;

    // Filling. FillSolidRect also makes the colour the background colour.
    void FillSolidRect(const CRect& rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(const CRect& rect, CBrush* brush);
    void Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    bool DrawEdge(CRect* rect, UINT edge, UINT flags);
    bool Rectangle(const CRect& rect);  // outline with the pen, inside with the brush
    // Inverting: DSTINVERT flips every pixel, so drawing the same bar twice removes it.
    bool PatBlt(int x, int y, int width, int height, DWORD rop);
    void InvertRect(const CRect& rect);

    // Lines with the selected pen; the end point is not drawn.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;

    // Text. DrawText returns the height of the text; with DT_CALCRECT it only measures and
    // widens or lengthens rect to fit.
    int DrawText(const std::string& text, CRect* rect, UINT format);
    int DrawText(const std::string& text, const CRect& rect, UINT format);
    bool TextOut(int x, int y, const std::string& text);
    CSize GetTextExtent(const std::string& text) const;
    bool GetTextMetrics(TEXTMETRIC* tm) const;

    // Clipping, in logical coordinates.
    int GetClipBox(CRect* rect) const;
    int ExcludeClipRect(const CRect& rect);
    int IntersectClipRect(const CRect& rect);
    int SelectClipRgn(const CRect* rect);  // null: no clipping beyond the device

    // SaveDC returns the level saved; RestoreDC(level) returns to it, -1 to the last saved.
    int SaveDC();
    bool RestoreDC(int saved);

    // Mapping: device = (logical - window origin) * viewport extent / window extent + viewport
    // origin; in MM_TEXT the extents are 1.
    int SetMapMode(int mode);
    int GetMapMode() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(CSize s) { return SetWindowExt(s.cx, s.cy); }
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(CSize s) { return SetViewportExt(s.cx, s.cy); }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(CPoint p) { return SetWindowOrg(p.x, p.y); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint p) { return SetViewportOrg(p.x, p.y); }
    CSize GetWindowExt() const;
    CSize GetViewportExt() const;
    CPoint GetWindowOrg() const;
    CPoint GetViewportOrg() const;
    void LPtoDP(CPoint* p) const;
    void LPtoDP(CRect* r) const;
    void DPtoLP(CPoint* p) const;
    void DPtoLP(CRect* r) const;

    int GetDeviceCaps(int index) const;

    struct Impl;

protected:
    std::unique_ptr<Impl> impl_;
};

struct PAINTSTRUCT {
    CRect rcPaint;  // the area to paint, client coordinates
    bool fErase = true;
};

// The context of a window's paint handler: clipped to the area to paint. Making it erases the
// background through the window's OnEraseBkgnd, as beginning to paint does.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    CWnd* wnd_;
};

// A context on a window's client area outside its paint handler. What it draws is shown over the
// window at its next paint; inverted bars stay until inverted again.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    CWnd* wnd_;
};

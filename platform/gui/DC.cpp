/*
 * Implements a drawing context over QPainter. CDC keeps the selected objects, colours, mapping
 * mode and clip in one State inside Impl; it turns logical coordinates into device ones with
 * Mapping() placed before the painter's own base transform, and draws most shapes through Fill. A
 * context can own a painter on a paint device, borrow an active painter, or belong to a window.
 * CPaintDC inside a paint event paints the widget directly, clipped to the event region. Outside a
 * paint event, and in CClientDC, drawing is recorded into a QPicture that is appended to the
 * window's clientPictures on destruction, and the widget is then asked to update.
 */
#include "platform/gui/DC.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gui/Font.h"
#include "platform/gui/SysInfo.h"
#include "platform/gui/Wnd.h"
#include "platform/gui/WndImpl.h"

namespace {

// Only the red, green and blue bytes are carried, so the QColor is always fully opaque.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QRect ToQRect(const CRect& r) {
    // A negative extent becomes 0 so the QRect is empty rather than flipped: CRect(10,10,5,20)
    // gives QRect(10,10,0,10).
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

// Rectangles with negative extents are normalised, as the framework's fills do.
CRect Normalised(int x, int y, int cx, int cy) {
    // Example: (10, 5, -4, 3) moves x to 6 and makes cx 4, giving CRect(6,5,10,8).
    if (cx < 0) x += cx, cx = -cx;
    if (cy < 0) y += cy, cy = -cy;
    return CRect(x, y, x + cx, y + cy);
}

}  // namespace

// Only records the parameters; no native object exists, so creation always succeeds.
bool CPen::CreatePen(int style, int width, COLORREF color) {
    created_ = true;
    style_ = style;
    width_ = width;
    color_ = color;
    return true;
}
bool CPen::DeleteObject() {
    // Reports whether the object had been created, so a second delete returns false.
    const bool was = created_;
    created_ = false;
    return was;
}
bool CBrush::CreateSolidBrush(COLORREF color) {
    created_ = true;
    color_ = color;
    return true;
}
bool CBrush::DeleteObject() {
    const bool was = created_;
    created_ = false;
    return was;
}

struct CDC::Impl {
    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter;
    QPaintDevice* device = nullptr;
    // Mapping() is composed in front of this transform, and ReleaseDevice puts it back on a
    // borrowed painter.
    QTransform base;  // the painter's transform when we got it
    bool printing = false;

    // A client context of a window of ours records into a picture and inverts in the window's
    // overlay region.
    CWnd* clientOf = nullptr;
    // For window contexts this is the widget, so fonts and device size are measured on the window
    // rather than on the recording picture.
    QWidget* metricsDevice = nullptr;
    std::unique_ptr<QPicture> picture;
    // The 1x1 image that backs a compatible context; it stays until the next CreateCompatibleDC
    // replaces it.
    std::unique_ptr<QImage> memory;
    bool drew = false;  // a client context only hands over a picture it drew into

    // Everything SaveDC copies. The font, pen and brush are borrowed pointers, so each object must
    // outlive its selection.
    struct State {
        CFont* font = nullptr;
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        COLORREF text = RGB(0, 0, 0);
        COLORREF bk = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        CPoint pos;
        int mapMode = MM_TEXT;
        CPoint winOrg, vpOrg;
        CSize winExt{1, 1}, vpExt{1, 1};
        bool clipped = false;
        QRegion clip;  // device coordinates
    };
    State st;
    std::vector<State> saved;

    QPaintDevice* MetricsDevice() const {
        if (metricsDevice) return metricsDevice;
        return device;
    }

    QRect DeviceRect() const {
        // A picture has no useful size, so a client context measures the widget; without that
        // widget the rectangle is empty.
        QPaintDevice* d = clientOf ? metricsDevice : device;
        if (!d) return {};
        return QRect(0, 0, d->width(), d->height());
    }

    // MM_TEXT only shifts by the origins. Any other mode scales by viewport over window extent;
    // e.g. winExt 1000, vpExt 100, winOrg 0, vpOrg 50 maps logical x 500 to 50 + 500*0.1 = 100. A
    // zero window extent counts as scale 1.
    QTransform Mapping() const {
        if (st.mapMode == MM_TEXT)
            return QTransform::fromTranslate(st.vpOrg.x - st.winOrg.x, st.vpOrg.y - st.winOrg.y);
        double sx = st.winExt.cx ? double(st.vpExt.cx) / st.winExt.cx : 1.0;
        double sy = st.winExt.cy ? double(st.vpExt.cy) / st.winExt.cy : 1.0;
        if (st.mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller magnitude and keep their own signs: sx 0.5 and sy -2
            // become 0.5 and -0.5.
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = sx < 0 ? -s : s;
            sy = sy < 0 ? -s : s;
        }
        return QTransform(sx, 0, 0, sy, st.vpOrg.x - st.winOrg.x * sx,
                          st.vpOrg.y - st.winOrg.y * sy);
    }

    // True when logical units are device pixels shifted by whole pixels.
    bool PixelExact() const {
        // LineTo uses this to decide whether a straight solid line can be laid down as a filled
        // pixel rectangle.
        const QTransform t = Mapping();
        return t.type() <= QTransform::TxTranslate && base.type() <= QTransform::TxTranslate;
    }

    // The logical mapping is applied first, then whatever transform the painter had on arrival.
    void ApplyTransform() {
        if (painter) painter->setTransform(Mapping() * base);
    }

    void ApplyClip() {
        if (!painter) return;
        // The clip region is held in device coordinates, and QPainter reads a clip through its
        // current transform, so the transform drops to base while the clip is set and is then
        // restored.
        const QTransform t = painter->transform();
        painter->setTransform(base);
        if (st.clipped)
            painter->setClipRegion(st.clip);
        else
            painter->setClipping(false);
        painter->setTransform(t);
    }

    // With no clip set, the whole device counts as the clip.
    QRegion CurrentClip() const { return st.clipped ? st.clip : QRegion(DeviceRect()); }

    // Only the logical mapping is applied, not the base transform, matching the coordinates the
    // clip is kept in.
    QRect ToDevice(const CRect& r) const { return Mapping().mapRect(ToQRect(r)); }

    QFont Font() const {
        CFont* f = st.font ? st.font : nullptr;
        // An uncreated or missing font falls back to the application's default font.
        if (f && f->IsCreated()) return f->ToQFont();
        return QApplication::font();
    }

    void Fill(const CRect& r, COLORREF c) {
        // An empty rectangle paints nothing and does not mark the context as having drawn.
        // Coordinates stay logical; the painter's transform places them.
        if (!painter || r.IsRectEmpty()) return;
        drew = true;
        painter->fillRect(ToQRect(r), ToQColor(c));
    }

    void Begin(QPainter* p, QPaintDevice* d) {
        painter = p;
        device = d;
        base = p->transform();
        // Starting on a painter forgets any previous selection and empties the SaveDC stack.
        st = State{};
        saved.clear();
        // Antialiasing is off so that fills land on whole pixels; text stays smoothed.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
};

CDC::CDC() : impl_(std::make_unique<Impl>()) {}

CDC::~CDC() { ReleaseDevice(); }

bool CDC::CreateFromDevice(QPaintDevice* device) {
    // Whatever the context held before is let go first; if begin fails, the context is left
    // without a painter and drawing calls do nothing.
    ReleaseDevice();
    if (!device) return false;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device)) return false;
    impl_->ownPainter = std::move(painter);
    impl_->Begin(impl_->ownPainter.get(), device);
    return true;
}

bool CDC::CreateCompatibleDC(CDC* other) {
    ReleaseDevice();
    // The image is 1x1; it exists so that fonts can be measured, and its resolution is copied from
    // the other context. At 96 dpi, 96 / 0.0254 rounds to 3780 dots per metre.
    impl_->memory = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    if (other && other->Device()) {
        impl_->memory->setDotsPerMeterX(int(std::lround(other->Device()->logicalDpiX() / 0.0254)));
        impl_->memory->setDotsPerMeterY(int(std::lround(other->Device()->logicalDpiY() / 0.0254)));
    }
    return CreateFromDevice(impl_->memory.get());
}

bool CDC::AttachPainter(QPainter* painter) {
    ReleaseDevice();
    // The painter stays the caller's; only an active one is taken.
    if (!painter || !painter->isActive()) return false;
    impl_->Begin(painter, painter->device());
    return true;
}

void CDC::ReleaseDevice() {
    // An owned painter is ended and freed; a borrowed one has only its transform and clipping
    // undone.
    if (impl_->ownPainter) {
        if (impl_->ownPainter->isActive()) impl_->ownPainter->end();
        impl_->ownPainter.reset();
    } else if (impl_->painter) {
        // A borrowed painter goes back as we got it.
        impl_->painter->setTransform(impl_->base);
        impl_->painter->setClipping(false);
    }
    impl_->painter = nullptr;
    impl_->device = nullptr;
}

QPainter* CDC::Painter() const { return impl_->painter; }
QPaintDevice* CDC::Device() const { return impl_->device; }
bool CDC::IsPrinting() const { return impl_->printing; }
// Set only through SetPrinting; nothing here derives it from the device.
void CDC::SetPrinting(bool printing) { impl_->printing = printing; }

CFont* CDC::SelectObject(CFont* font) {
    // Returns the previous selection so it can be put back; the pointer is not checked.
    CFont* old = impl_->st.font;
    impl_->st.font = font;
    return old;
}
CPen* CDC::SelectObject(CPen* pen) {
    CPen* old = impl_->st.pen;
    impl_->st.pen = pen;
    return old;
}
CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* old = impl_->st.brush;
    impl_->st.brush = brush;
    return old;
}
CFont* CDC::GetCurrentFont() const { return impl_->st.font; }

// std::exchange hands back the old value, as each setter here does.
COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(impl_->st.text, c); }
COLORREF CDC::GetTextColor() const { return impl_->st.text; }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(impl_->st.bk, c); }
COLORREF CDC::GetBkColor() const { return impl_->st.bk; }
int CDC::SetBkMode(int mode) { return std::exchange(impl_->st.bkMode, mode); }
int CDC::GetBkMode() const { return impl_->st.bkMode; }

void CDC::FillSolidRect(const CRect& r, COLORREF color) {
    // Filling also becomes the background colour, so later opaque text is backed by this colour.
    impl_->st.bk = color;
    impl_->Fill(r, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    FillSolidRect(Normalised(x, y, cx, cy), color);
}

void CDC::FillRect(const CRect& r, CBrush* brush) {
    // A null or uncreated brush paints nothing.
    if (brush && brush->IsCreated()) impl_->Fill(r, brush->Color());
}

void CDC::Draw3dRect(const CRect& r, COLORREF tl, COLORREF br) {
    Draw3dRect(r.left, r.top, r.Width(), r.Height(), tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    // Top and left take cx-1 and cy-1 pixels; right and bottom use negative extents that
    // Normalised flips. For (0,0,10,5): top (0,0,9,1), left (0,0,1,4), right (9,0,10,5), bottom
    // (0,4,10,5).
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

bool CDC::DrawEdge(CRect* rect, UINT edge, UINT flags) {
    if (!rect) return false;
    CRect r = *rect;
    // Outer then inner ring; raised rings are light at the top left and dark at the bottom right.
    struct Ring {
        UINT raised, sunken;
        int light, dark;
    };
    const Ring rings[2] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW},
                           {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW}};
    // After each ring the rectangle shrinks on every flagged side, so the inner ring lies inside
    // the outer one; both rings on all four sides shrink it by 2 per side.
    for (const Ring& ring : rings) {
        if (!(edge & (ring.raised | ring.sunken))) continue;
        COLORREF tl = GetSysColor(ring.light), brc = GetSysColor(ring.dark);
        // A sunken ring swaps the colours, putting the dark one at the top left.
        if (edge & ring.sunken) std::swap(tl, brc);
        if (flags & BF_TOP) impl_->Fill(CRect(r.left, r.top, r.right, r.top + 1), tl);
        if (flags & BF_LEFT) impl_->Fill(CRect(r.left, r.top, r.left + 1, r.bottom), tl);
        if (flags & BF_BOTTOM) impl_->Fill(CRect(r.left, r.bottom - 1, r.right, r.bottom), brc);
        if (flags & BF_RIGHT) impl_->Fill(CRect(r.right - 1, r.top, r.right, r.bottom), brc);
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    }
    // Only with BF_ADJUST does the caller see the rectangle left inside the edge.
    if (flags & BF_ADJUST) *rect = r;
    return true;
}

bool CDC::Rectangle(const CRect& r) {
    if (!impl_->painter || r.IsRectEmpty()) return false;
    const CBrush* b = impl_->st.brush;
    // Without a created brush the interior is white.
    const COLORREF fill = b && b->IsCreated() ? b->Color() : RGB(255, 255, 255);
    impl_->Fill(r, fill);
    const CPen* pen = impl_->st.pen;
    if (pen && pen->IsCreated() && pen->Style() == PS_NULL) return true;
    const COLORREF line = pen && pen->IsCreated() ? pen->Color() : RGB(0, 0, 0);
    // The border is always one pixel wide, whatever the pen's width; a PS_NULL pen leaves only the
    // fill.
    impl_->Fill(CRect(r.left, r.top, r.right, r.top + 1), line);
    impl_->Fill(CRect(r.left, r.bottom - 1, r.right, r.bottom), line);
    impl_->Fill(CRect(r.left, r.top, r.left + 1, r.bottom), line);
    impl_->Fill(CRect(r.right - 1, r.top, r.right, r.bottom), line);
    return true;
}

bool CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    const CRect r = Normalised(x, y, w, h);
    // An empty area counts as success with nothing drawn.
    if (r.IsRectEmpty()) return true;
    switch (rop) {
        case DSTINVERT: {
            // A client context cannot read the window's pixels, so the rectangle is XORed into the
            // window's invertRegion and that area is repainted; inverting the same rectangle twice
            // cancels out.
            if (impl_->clientOf) {
                auto* wi = WndAccess::Of(impl_->clientOf);
                const QRect dr = impl_->ToDevice(r);
                wi->invertRegion ^= QRegion(dr);
                if (wi->widget) wi->widget->update(dr);
                return true;
            }
            if (!impl_->painter) return false;
            impl_->drew = true;
            impl_->painter->save();
            // The inverting composition mode is kept between save and restore so later drawing is
            // unaffected.
            impl_->painter->setCompositionMode(QPainter::RasterOp_NotDestination);
            impl_->painter->fillRect(ToQRect(r), Qt::black);
            impl_->painter->restore();
            return true;
        }
        case BLACKNESS: impl_->Fill(r, RGB(0, 0, 0)); return true;
        case WHITENESS: impl_->Fill(r, RGB(255, 255, 255)); return true;
        case PATCOPY: {
            const CBrush* b = impl_->st.brush;
            impl_->Fill(r, b && b->IsCreated() ? b->Color() : RGB(255, 255, 255));
            return true;
        }
        // Any other raster operation is refused.
        default: return false;
    }
}

void CDC::InvertRect(const CRect& r) { PatBlt(r.left, r.top, r.Width(), r.Height(), DSTINVERT); }

// Returns the previous position.
CPoint CDC::MoveTo(int x, int y) { return std::exchange(impl_->st.pos, CPoint(x, y)); }

CPoint CDC::GetCurrentPosition() const { return impl_->st.pos; }

bool CDC::LineTo(int x, int y) {
    const CPoint from = impl_->st.pos;
    // The position moves even when nothing can be drawn or the pen is PS_NULL.
    impl_->st.pos = CPoint(x, y);
    if (!impl_->painter) return false;
    const CPen* pen = impl_->st.pen;
    const int style = pen && pen->IsCreated() ? pen->Style() : PS_SOLID;
    if (style == PS_NULL) return true;
    const COLORREF color = pen && pen->IsCreated() ? pen->Color() : RGB(0, 0, 0);
    const int width = pen && pen->IsCreated() ? std::max(1, pen->Width()) : 1;
    // Without a selected pen a solid black line one pixel wide is drawn.
    if (style == PS_SOLID && impl_->PixelExact() && (from.x == x || from.y == y)) {
        // A straight line covers the pixels from its start up to, not including, its end.
        const int lo = width / 2, hi = width - lo;
        if (from.y == y) {
            const int a = std::min(from.x, x + (x < from.x ? 1 : 0));
            const int b = std::max(from.x + 1, x + (x < from.x ? 1 : 0));
            if (from.x != x) impl_->Fill(CRect(a, y - lo, b, y + hi), color);
        } else {
            const int a = std::min(from.y, y + (y < from.y ? 1 : 0));
            const int b = std::max(from.y + 1, y + (y < from.y ? 1 : 0));
            impl_->Fill(CRect(x - lo, a, x + hi, b), color);
        }
        return true;
    }
    QPen qpen(ToQColor(color));
    if (width <= 1) {
        // A width of 1 or less becomes a cosmetic pen, one device pixel wide under any scaling.
        qpen.setCosmetic(true);
        qpen.setWidth(1);
    } else {
        qpen.setWidth(width);
    }
    switch (style) {
        case PS_DASH: qpen.setStyle(Qt::DashLine); break;
        case PS_DOT: qpen.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: qpen.setStyle(Qt::DashDotLine); break;
        default: break;
    }
    // Flat caps keep the line from reaching past its end points.
    qpen.setCapStyle(Qt::FlatCap);
    impl_->drew = true;
    impl_->painter->setPen(qpen);
    impl_->painter->drawLine(QPoint(from.x, from.y), QPoint(x, y));
    return true;
}

int CDC::DrawText(const std::string& s, const CRect& rect, UINT format) {
    CRect r = rect;
    // The const rectangle cannot report a size, so DT_CALCRECT is dropped and the text is drawn.
    return DrawText(s, &r, format & ~UINT(DT_CALCRECT));
}

// Returns the height of the text drawn or measured; 0 when the rectangle is null or, outside
// DT_CALCRECT, when there is no painter.
int CDC::DrawText(const std::string& s, CRect* rect, UINT format) {
    if (!rect) return 0;
    const QFont font = impl_->Font();
    QString text = QString::fromStdString(s);
    const bool single = format & DT_SINGLELINE;

    int flags = 0;
    // Unless DT_NOPREFIX is given, '&' marks an underlined mnemonic.
    if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment count only for a single line; other text starts at
    // the top.
    if (single && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if (single && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (single) flags |= Qt::TextSingleLine;
    if ((format & DT_WORDBREAK) && !single) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    // Text is clipped to its rectangle unless asked otherwise.
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;

    const QRect qr = ToQRect(*rect);
    const bool elide = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    const bool calc = format & DT_CALCRECT;
    const bool opaque = impl_->st.bkMode == OPAQUE;
    // Font metrics are built only when eliding, measuring or filling the background needs them.
    if (elide || calc || opaque) {
        const QFontMetrics fm(font, impl_->MetricsDevice());
        if (elide) {
            const Qt::TextElideMode mode =
                (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
            // Each line is elided to the rectangle's width separately.
            QStringList lines = single ? QStringList{text} : text.split('\n');
            for (QString& line : lines) line = fm.elidedText(line, mode, std::max(0, qr.width()));
            text = lines.join('\n');
        }
        if (calc) {
            QRect bound = qr;
            // Without word wrap the width is made practically unbounded so that no line is broken;
            // alignment is removed so the measured box starts at the rectangle's top left, which
            // is where the rectangle then grows from.
            if (!(flags & Qt::TextWordWrap)) bound.setWidth(1 << 20);
            const QRect br = fm.boundingRect(
                bound, flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom),
                text);
            rect->right = rect->left + br.width();
            rect->bottom = rect->top + br.height();
            return br.height();
        }
        if (opaque && impl_->painter)
            impl_->painter->fillRect(fm.boundingRect(qr, flags, text).intersected(qr),
                                     ToQColor(impl_->st.bk));
    }

    QPainter* p = impl_->painter;
    if (!p) return 0;
    impl_->drew = true;
    p->setFont(font);
    p->setPen(ToQColor(impl_->st.text));
    QRect drawn;
    p->drawText(qr, flags, text, &drawn);
    return drawn.height();
}

bool CDC::TextOut(int x, int y, const std::string& s) {
    QPainter* p = impl_->painter;
    if (!p) return false;
    const QFont font = impl_->Font();
    const QFontMetrics fm(font, impl_->MetricsDevice());
    const QString text = QString::fromStdString(s);
    // y is the top of the text cell: the baseline is drawn at y plus ascent, and an opaque
    // background covers advance by height.
    const QRect r(x, y, fm.horizontalAdvance(text), fm.height());
    impl_->drew = true;
    p->save();
    p->setFont(font);
    if (impl_->st.bkMode == OPAQUE) p->fillRect(r, ToQColor(impl_->st.bk));
    p->setPen(ToQColor(impl_->st.text));
    p->drawText(QPoint(x, y + fm.ascent()), text);
    p->restore();
    return true;
}

CSize CDC::GetTextExtent(const std::string& s) const {
    // Needs no painter; it measures on the metrics device.
    const QFontMetrics fm(impl_->Font(), impl_->MetricsDevice());
    return CSize(fm.horizontalAdvance(QString::fromStdString(s)), fm.height());
}

bool CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm) return false;
    const QFont font = impl_->Font();
    const QFontMetrics fm(font, impl_->MetricsDevice());
    const int em = QFontInfo(font).pixelSize();
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // Internal leading is line height less the font's pixel size: height 16 with pixel size 13
    // gives 3.
    tm->tmInternalLeading = std::max(0, fm.height() - em);
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = font.weight();
    return true;
}

int CDC::GetClipBox(CRect* rect) const {
    const QRegion clip = impl_->CurrentClip();
    // An empty clip reports NULLREGION with an empty rectangle.
    if (clip.isEmpty()) {
        if (rect) rect->SetRectEmpty();
        return NULLREGION;
    }
    const QRect dev = clip.boundingRect();
    // The clip's device bounding box is mapped back through the inverse of the logical mapping;
    // more than one rectangle in the region makes it COMPLEXREGION.
    const QRect logical = impl_->Mapping().inverted().mapRect(dev);
    if (rect)
        *rect = CRect(logical.left(), logical.top(), logical.left() + logical.width(),
                      logical.top() + logical.height());
    return clip.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

int CDC::ExcludeClipRect(const CRect& r) {
    // The rectangle is logical and is mapped to device units; with no clip yet, the whole device
    // is the starting region.
    impl_->st.clip = impl_->CurrentClip().subtracted(QRegion(impl_->ToDevice(r)));
    impl_->st.clipped = true;
    impl_->ApplyClip();
    const QRegion& c = impl_->st.clip;
    return c.isEmpty() ? NULLREGION : c.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

int CDC::IntersectClipRect(const CRect& r) {
    impl_->st.clip = impl_->CurrentClip().intersected(QRegion(impl_->ToDevice(r)));
    impl_->st.clipped = true;
    impl_->ApplyClip();
    const QRegion& c = impl_->st.clip;
    return c.isEmpty() ? NULLREGION : c.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

int CDC::SelectClipRgn(const CRect* r) {
    // A null rectangle removes clipping altogether.
    if (!r) {
        impl_->st.clipped = false;
        impl_->st.clip = QRegion();
        impl_->ApplyClip();
        return SIMPLEREGION;
    }
    // The rectangle is in device units, as a region is.
    impl_->st.clip = QRegion(ToQRect(*r));
    impl_->st.clipped = true;
    impl_->ApplyClip();
    return impl_->st.clip.isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::SaveDC() {
    // Returns the new depth counting from 1, the level that RestoreDC takes.
    impl_->saved.push_back(impl_->st);
    return int(impl_->saved.size());
}

bool CDC::RestoreDC(int level) {
    auto& saved = impl_->saved;
    // A negative level counts back from the top: with 3 saved, -1 restores level 3. Restoring
    // level n drops it and every level above, leaving n-1.
    if (level < 0) level = int(saved.size()) + 1 + level;
    if (level < 1 || level > int(saved.size())) return false;
    impl_->st = saved[level - 1];
    saved.resize(level - 1);
    // The restored mapping and clip must be pushed back to the painter, which does not keep its
    // own copy.
    impl_->ApplyTransform();
    impl_->ApplyClip();
    return true;
}

int CDC::SetMapMode(int mode) {
    const int old = impl_->st.mapMode;
    impl_->st.mapMode = mode;
    // Changing to MM_TEXT resets both extents to 1; any other mode keeps the extents it had.
    if (mode == MM_TEXT) impl_->st.winExt = impl_->st.vpExt = CSize(1, 1);
    impl_->ApplyTransform();
    return old;
}
int CDC::GetMapMode() const { return impl_->st.mapMode; }

CSize CDC::SetWindowExt(int cx, int cy) {
    const CSize old = impl_->st.winExt;
    // In MM_TEXT, or for a zero extent, nothing changes and the old extent comes back.
    if (impl_->st.mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
    impl_->st.winExt = CSize(cx, cy);
    impl_->ApplyTransform();
    return old;
}
CSize CDC::SetViewportExt(int cx, int cy) {
    const CSize old = impl_->st.vpExt;
    if (impl_->st.mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
    impl_->st.vpExt = CSize(cx, cy);
    impl_->ApplyTransform();
    return old;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint old = impl_->st.winOrg;
    impl_->st.winOrg = CPoint(x, y);
    impl_->ApplyTransform();
    return old;
}
CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint old = impl_->st.vpOrg;
    impl_->st.vpOrg = CPoint(x, y);
    impl_->ApplyTransform();
    return old;
}
CSize CDC::GetWindowExt() const { return impl_->st.winExt; }
CSize CDC::GetViewportExt() const { return impl_->st.vpExt; }
CPoint CDC::GetWindowOrg() const { return impl_->st.winOrg; }
CPoint CDC::GetViewportOrg() const { return impl_->st.vpOrg; }

void CDC::LPtoDP(CPoint* p) const {
    if (!p) return;
    // Results are rounded to whole units; only the logical mapping is used, not the painter's base
    // transform.
    const QPointF d = impl_->Mapping().map(QPointF(p->x, p->y));
    *p = CPoint(int(std::lround(d.x())), int(std::lround(d.y())));
}
void CDC::LPtoDP(CRect* r) const {
    if (!r) return;
    // The two corners are mapped separately, so a flipping mapping can leave right below left.
    CPoint a = r->TopLeft(), b = r->BottomRight();
    LPtoDP(&a);
    LPtoDP(&b);
    *r = CRect(a.x, a.y, b.x, b.y);
}
void CDC::DPtoLP(CPoint* p) const {
    if (!p) return;
    const QPointF d = impl_->Mapping().inverted().map(QPointF(p->x, p->y));
    *p = CPoint(int(std::lround(d.x())), int(std::lround(d.y())));
}
void CDC::DPtoLP(CRect* r) const {
    if (!r) return;
    CPoint a = r->TopLeft(), b = r->BottomRight();
    DPtoLP(&a);
    DPtoLP(&b);
    *r = CRect(a.x, a.y, b.x, b.y);
}

int CDC::GetDeviceCaps(int index) const {
    QPaintDevice* d = impl_->MetricsDevice();
    if (!d) return 0;
    // A printer reports its printable page rect for resolution, its paper rect for physical size,
    // and the page's offset into the paper as the margin; other devices give their size and zero
    // offsets. Unknown indexes give 0.
    auto* printer = dynamic_cast<QPrinter*>(d);
    switch (index) {
        case HORZRES:
            return printer ? int(printer->pageRect(QPrinter::DevicePixel).width()) : d->width();
        case VERTRES:
            return printer ? int(printer->pageRect(QPrinter::DevicePixel).height()) : d->height();
        case HORZSIZE: return d->widthMM();
        case VERTSIZE: return d->heightMM();
        case LOGPIXELSX: return d->logicalDpiX();
        case LOGPIXELSY: return d->logicalDpiY();
        case PHYSICALWIDTH:
            return printer ? int(printer->paperRect(QPrinter::DevicePixel).width()) : d->width();
        case PHYSICALHEIGHT:
            return printer ? int(printer->paperRect(QPrinter::DevicePixel).height())
                           : d->height();
        case PHYSICALOFFSETX:
            return printer ? int(printer->pageRect(QPrinter::DevicePixel).left() -
                                 printer->paperRect(QPrinter::DevicePixel).left())
                           : 0;
        case PHYSICALOFFSETY:
            return printer ? int(printer->pageRect(QPrinter::DevicePixel).top() -
                                 printer->paperRect(QPrinter::DevicePixel).top())
                           : 0;
        default: return 0;
    }
}

// ---- window contexts ------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : wnd_(wnd) {
    auto* wi = WndAccess::Of(wnd);
    QWidget* w = wi ? wi->widget.data() : nullptr;
    // Without a widget the context has no painter and drawing calls do nothing.
    if (!w) return;
    CRect client;
    wnd->GetClientRect(&client);
    if (wi->paintEvent) {
        impl_->ownPainter = std::make_unique<QPainter>();
        if (!impl_->ownPainter->begin(w)) {
            impl_->ownPainter.reset();
            return;
        }
        impl_->Begin(impl_->ownPainter.get(), w);
        impl_->metricsDevice = w;
        // Painting is limited to the event's region inside the client area, and rcPaint is that
        // region's bounding box.
        const QRegion area = wi->paintEvent->region().intersected(ToQRect(client));
        impl_->st.clip = area;
        impl_->st.clipped = true;
        impl_->ApplyClip();
        const QRect b = area.boundingRect();
        m_ps.rcPaint = CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
        // Beginning to paint erases the background first.
        m_ps.fErase = !wnd->OnEraseBkgnd(this);
        return;
    }
    // Outside a paint event nothing can be painted right away; draw for the next paint.
    impl_->clientOf = wnd;
    impl_->metricsDevice = w;
    impl_->picture = std::make_unique<QPicture>();
    // Drawing is recorded into a picture, clipped to the client area.
    impl_->ownPainter = std::make_unique<QPainter>(impl_->picture.get());
    impl_->Begin(impl_->ownPainter.get(), impl_->picture.get());
    impl_->st.clip = QRegion(ToQRect(client));
    impl_->st.clipped = true;
    impl_->ApplyClip();
    m_ps.rcPaint = client;
}

CPaintDC::~CPaintDC() {
    // A picture is handed over only when something was drawn. Ending the painter before the copy
    // completes the recording; a paint-event context's painter is ended by the base destructor
    // instead.
    if (impl_->clientOf && impl_->drew) {
        ReleaseDevice();
        if (auto* wi = WndAccess::Of(impl_->clientOf); wi && wi->widget) {
            wi->clientPictures.push_back(*impl_->picture);
            wi->widget->update();
        }
    }
}

CClientDC::CClientDC(CWnd* wnd) : wnd_(wnd) {
    auto* wi = WndAccess::Of(wnd);
    QWidget* w = wi ? wi->widget.data() : nullptr;
    if (!w) return;
    CRect client;
    wnd->GetClientRect(&client);
    impl_->clientOf = wnd;
    impl_->metricsDevice = w;
    impl_->picture = std::make_unique<QPicture>();
    impl_->ownPainter = std::make_unique<QPainter>(impl_->picture.get());
    impl_->Begin(impl_->ownPainter.get(), impl_->picture.get());
    impl_->st.clip = QRegion(ToQRect(client));
    impl_->st.clipped = true;
    impl_->ApplyClip();
}

CClientDC::~CClientDC() {
    if (!impl_->clientOf) return;
    // Whether anything was drawn is read before the painter is released.
    const bool drew = impl_->picture && impl_->drew;
    ReleaseDevice();
    auto* wi = WndAccess::Of(impl_->clientOf);
    if (drew && wi && wi->widget) {
        wi->clientPictures.push_back(*impl_->picture);
        wi->widget->update();
    }
}

// Windows of this layer fill their client area with their class background; a native widget
// paints itself.
void CWnd::OnPaint() {
    // Native or widgetless windows ask for default painting instead.
    if (impl_->native || !impl_->widget) {
        impl_->wantDefault = true;
        return;
    }
    // Constructing the paint context erases the background, which is all these windows paint.
    CPaintDC dc(this);
}

bool CWnd::OnEraseBkgnd(CDC* dc) {
    if (impl_->native || !dc) return false;
    CRect box;
    dc->GetClipBox(&box);
    const int sys = impl_->backgroundSysColor;
    // The clip box is filled with the window's background system colour, or COLOR_WINDOW when none
    // is set; native windows return false and are left alone.
    dc->FillSolidRect(box, GetSysColor(sys >= 0 ? sys : COLOR_WINDOW));
    return true;
}

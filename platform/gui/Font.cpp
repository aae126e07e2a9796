/*
 * CFont keeps a LOGFONT and only turns it into a QFont when asked, starting from the application
 * font and overriding face, size, weight and style. Point sizes and message-box sizes convert
 * through the primary screen's logical dpi. GetMessageBoxFont derives its LOGFONT from the
 * application font, and GetDefaultGuiFont keeps one CFont made from it. CWnd::SetFont goes through
 * WM_SETFONT, while GetFont reads the pointer kept in the window's implementation data.
 */
#include "platform/gui/Font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "platform/gui/Wnd.h"
#include "platform/gui/WndImpl.h"

namespace {

// Rounded vertical logical dpi, or 96 when there is no primary screen.
int ScreenDpi() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return int(std::lround(s->logicalDotsPerInchY()));
    return 96;
}

}  // namespace

void SetFaceName(LOGFONT* lf, const std::string& name) {
    std::size_t n = std::min(name.size(), std::size_t(LF_FACESIZE - 1));
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    // Zero-filled so every byte after the copied name is a terminator.
    std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
    std::memcpy(lf->lfFaceName, name.data(), n);
}

CFont::CFont() = default;
CFont::~CFont() = default;

bool CFont::CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return false;
    lf_ = *lf;
    // Forces termination even when the caller's face name filled all 32 bytes.
    lf_.lfFaceName[LF_FACESIZE - 1] = '\0';
    created_ = true;
    return true;
}

bool CFont::CreatePointFont(int pointSize, const std::string& face) {
    LOGFONT lf;
    // Tenths of a point to a negative pixel character height: 90 at 96 dpi gives -lround(12.0) =
    // -12.
    lf.lfHeight = -int(std::lround(pointSize / 10.0 * ScreenDpi() / 72.0));
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(&lf, face);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* lf) const {
    if (!created_ || !lf) return 0;
    *lf = lf_;
    return int(sizeof(LOGFONT));
}

bool CFont::DeleteObject() {
    const bool was = created_;
    created_ = false;
    lf_ = LOGFONT{};
    return was;
}

bool CFont::IsCreated() const { return created_; }

QFont CFont::ToQFont(int) const {
    QFont f = QApplication::font();
    if (!created_) return f;
    // strnlen keeps the read inside the 32-byte array.
    const std::string face(lf_.lfFaceName, strnlen(lf_.lfFaceName, LF_FACESIZE));
    if (!face.empty()) {
        f.setFamilies({QString::fromStdString(face)});
        // Only the family bits, the high nibble of lfPitchAndFamily, choose a style hint.
        if ((lf_.lfPitchAndFamily & 0xF0) == FF_ROMAN) f.setStyleHint(QFont::Serif);
        if ((lf_.lfPitchAndFamily & 0xF0) == FF_SWISS) f.setStyleHint(QFont::SansSerif);
        if ((lf_.lfPitchAndFamily & 0xF0) == FF_MODERN) f.setStyleHint(QFont::Monospace);
    }
    if (lf_.lfHeight < 0) {
        // A negative height is the character height in pixels, at least 1.
        f.setPixelSize(std::max(1, -lf_.lfHeight));
    } else if (lf_.lfHeight > 0) {
        // A cell height: scale the character height by the font's own ascent+descent ratio.
        QFont probe = f;
        // Measured at 100 px: with an ascent+descent of 115 px, a cell height of 23 gives
        // lround(2300/115) = 20 px. A zero cell falls back to 100.
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        f.setPixelSize(std::max(1, int(std::lround(lf_.lfHeight * 100.0 / (cell > 0 ? cell : 100)))));
    }
    // Qt's weight scale shares the 100–900 steps. A weight of 0 keeps the application font's
    // weight.
    if (lf_.lfWeight > 0) f.setWeight(QFont::Weight(std::clamp(int(lf_.lfWeight), 1, 1000)));
    // Italic, underline and strike-out are always set, so the application font's own settings
    // never carry over.
    f.setItalic(lf_.lfItalic != 0);
    f.setUnderline(lf_.lfUnderline != 0);
    f.setStrikeOut(lf_.lfStrikeOut != 0);
    return f;
}

void GetMessageBoxFont(LOGFONT* lf) {
    if (!lf) return;
    *lf = LOGFONT{};
    const QFont f = QApplication::font();
    int px = f.pixelSize();
    // A point-sized application font is converted: 10 pt at 96 dpi gives lround(13.33) = 13 px.
    if (px <= 0) px = int(std::lround(f.pointSizeF() * ScreenDpi() / 72.0));
    lf->lfHeight = -std::max(1, px);
    // Only bold or normal is carried over; in-between weights below Bold read as normal.
    lf->lfWeight = f.weight() >= QFont::Bold ? FW_BOLD : FW_NORMAL;
    lf->lfItalic = f.italic() ? 1 : 0;
    lf->lfCharSet = DEFAULT_CHARSET;
    // Qt's default face on a bare Linux desktop is a wide one; texts sized for the usual
    // message-box faces (column headings in fixed-width columns) overflow it. The metric twin of
    // Arial keeps them inside, and missing glyphs (Chinese) still fall back per character.
    static const bool haveLiberation = QFontDatabase::families().contains("Liberation Sans");
    // The family search runs once for the whole run.
    SetFaceName(lf, haveLiberation ? std::string("Liberation Sans")
                                   : QFontInfo(f).family().toStdString());
}

CFont* GetDefaultGuiFont() {
    // Made on the first call and never deleted, so the pointer stays valid for the run; later
    // changes to the application font do not reach it.
    static CFont* font = [] {
        auto* f = new CFont;
        LOGFONT lf;
        GetMessageBoxFont(&lf);
        f->CreateFontIndirect(&lf);
        return f;
    }();
    return font;
}

void ApplyFontToWidget(QWidget* w, CFont* font) {
    if (!w) return;
    // A null or unmade font gives the widget a default QFont.
    if (font && font->IsCreated())
        w->setFont(font->ToQFont());
    else
        w->setFont(QFont());
}

void CWnd::SetFont(CFont* font, bool redraw) {
    // The font pointer travels in wParam and the redraw flag as 1 or 0 in lParam.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
}

CFont* CWnd::GetFont() const { return WndAccess::Of(this)->font; }

// The printout of the form: a date line, the radio-wide settings as "label : value" in three
// columns, then the table's heading row and the channels in use, drawn by the grid itself.
#include <ctime>
#include <string>

#include "editor/RadvexView.h"
#include "lang/LangString.h"
#include "platform/gui/DC.h"
#include "platform/gui/Font.h"
#include "platform/gui/PrintInfo.h"
#include "res/Resource.h"

namespace {

// Font output, clipping and quality choices, in the values a LOGFONT stores.
constexpr BYTE kOutCharacterPrecis = 2;
constexpr BYTE kClipCharacterPrecis = 1;
constexpr BYTE kDefaultQuality = 0;

constexpr int kChannelsPerPage = 35;
constexpr int kMarginChars = 4;
constexpr int kColumnX[3] = {0, 300, 600};
constexpr int kMeasuringFontHeight = -9;  // printer pixels
constexpr int kPrintFontHeight = -11;     // logical units of the page
constexpr char kMeasureText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMeasureChars = 52;

LOGFONT PrintFontDescription(int height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = kOutCharacterPrecis;
    lf.lfClipPrecision = kClipCharacterPrecis;
    lf.lfQuality = kDefaultQuality;
    lf.lfPitchAndFamily = BYTE(DEFAULT_PITCH) | BYTE(FF_DONTCARE);
    SetFaceName(&lf, "Times New Roman");
    return lf;
}

std::string DateLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %A %H:%M", &local);
    return std::string(text, n);
}

// Rounded a * b / c, as the platform's multiply-divide gives it; -1 when c is 0.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c > 0 ? c : -c) / 2;
    const long long rounded = (product >= 0) == (c > 0) ? product + half * (c > 0 ? 1 : -1)
                                                        : product - half * (c > 0 ? 1 : -1);
    return static_cast<int>(rounded / c);
}

// The channels in use are the table rows whose receive frequency shows.
int CountChannelsInUse(const CGridCtrl& grid) {
    int count = 0;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (!grid.GetCellText(row, 1).empty()) ++count;
    return count;
}

// One line of the settings block: per column a label and the list or field beside it, or a
// check box (no value control) whose value is its member in the view.
void PrintSettingsLine(const CRadvexView& view, CDC* dc, const CRect& left, int line) {
    struct Entry {
        UINT label = 0;
        UINT value = 0;
        int CRadvexView::*check = nullptr;
    };
    static const Entry kLayout[5][3] = {
        {{IDC_BEEP, 0, &CRadvexView::m_bBeep},
         {IDC_DTMF_LABEL, IDC_DTMF},
         {IDC_SQUELCH_LABEL, IDC_SQUELCH}},
        {{IDC_SIDEKEY1_LABEL, IDC_SIDEKEY1},
         {IDC_SIDEKEY2_LABEL, IDC_SIDEKEY2},
         {IDC_SCAN_FUNCTION, 0, &CRadvexView::m_bScanFunction}},
        {{IDC_VOICE_LABEL, IDC_VOICE},
         {IDC_TXTIMEOUT_LABEL, IDC_TXTIMEOUT},
         {IDC_BATTERY_SAVE, 0, &CRadvexView::m_bBatterySave}},
        {{IDC_FMFREQ_LABEL, IDC_FMFREQ},
         {IDC_VOXLEVEL_LABEL, IDC_VOXLEVEL},
         {IDC_FM_RADIO, 0, &CRadvexView::m_bFmRadio}},
        {{IDC_VOICE_FUNCTION, 0, &CRadvexView::m_bVoiceFunction},
         {},
         {IDC_VOX, 0, &CRadvexView::m_bVox}},
    };
    for (int column = 0; column < 3; ++column) {
        const Entry& entry = kLayout[line][column];
        if (!entry.label) continue;
        const CWnd* label = view.GetDlgItem(entry.label);
        std::string text = label ? label->GetWindowText() : std::string();
        text += " : ";
        if (entry.check) {
            text += LangString(view.*entry.check ? "IDS_YES" : "IDS_NO");
        } else if (const CWnd* value = view.GetDlgItem(entry.value)) {
            text += value->GetWindowText();
        }
        CRect rect = left;
        rect.OffsetRect(kColumnX[column], 0);
        dc->DrawText(text, rect, DT_LEFT | DT_TOP);
    }
}

}  // namespace

bool CRadvexView::OnPreparePrinting(CPrintInfo* pInfo) {
    const int inUse = CountChannelsInUse(m_Grid);
    const int pages = inUse > 0 ? (inUse + kChannelsPerPage - 1) / kChannelsPerPage : 1;
    pInfo->SetMaxPage(pages);
    pInfo->m_nNumPreviewPages = 1;
    m_nLeftMargin = kMarginChars;
    m_nRightMargin = kMarginChars;
    return DoPreparePrinting(pInfo);
}

void CRadvexView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    // Everything is measured on the printer, so the page is laid out even when the view has no
    // window of its own to draw on.
    m_PrintFont.DeleteObject();
    const LOGFONT measuring = PrintFontDescription(kMeasuringFontHeight);
    m_PrintFont.CreateFontIndirect(&measuring);
    CFont* previous = pDC->SelectObject(&m_PrintFont);

    const CSize extent = pDC->GetTextExtent(kMeasureText);
    m_nCharWidth = extent.cx / kMeasureChars;
    m_nPaperWidth = pDC->GetDeviceCaps(HORZRES);
    m_nPaperHeight = pDC->GetDeviceCaps(VERTRES);
    m_nPageWidth = m_Grid.TotalWidth() + (m_nLeftMargin + m_nRightMargin) * m_nCharWidth;
    m_nPageHeight = MulDiv(m_nPageWidth, m_nPaperHeight, m_nPaperWidth);

    pDC->SelectObject(previous);
}

void CRadvexView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    m_PrintFont.DeleteObject();
    const LOGFONT printing = PrintFontDescription(kPrintFontHeight);
    m_PrintFont.CreateFontIndirect(&printing);
    CFont* previous = pDC->SelectObject(&m_PrintFont);

    const int marginWidth = (m_nLeftMargin + m_nRightMargin) * m_nCharWidth;
    const int originX = -m_nLeftMargin * m_nCharWidth;
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_nPageWidth, m_nPageHeight);
    pDC->SetViewportExt(m_nPaperWidth, m_nPaperHeight);
    pDC->SetWindowOrg(originX, 0);

    const int lineHeight = m_Grid.FixedRowsHeight();
    pInfo->m_rectDraw.SetRect(0, 0, m_nPageWidth - marginWidth, lineHeight);
    const CRect left = pInfo->m_rectDraw;

    // The origin moves down the page line by line; everything is drawn at y = 0 of it.
    int y = 0;
    auto moveDown = [&](int height) {
        y += height;
        pDC->SetWindowOrg(originX, -y);
    };

    pDC->DrawText(DateLine(), left, DT_LEFT | DT_TOP);
    moveDown(lineHeight);

    const int page = static_cast<int>(pInfo->m_nCurPage);
    if (page == 1) {
        for (int line = 0; line < 5; ++line) {
            PrintSettingsLine(*this, pDC, left, line);
            moveDown(lineHeight);
        }
    }
    m_Grid.PrintFixedRows(pDC);
    const int first = kChannelsPerPage * (page - 1) + 1;
    const int last = kChannelsPerPage * page;
    int count = 0;
    int previousHeight = m_Grid.FixedRowsHeight();
    for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
        if (m_Grid.GetCellText(row, 1).empty()) continue;
        ++count;
        if (count < first) continue;
        if (count > last) break;
        moveDown(previousHeight);
        m_Grid.PrintRow(pDC, row);
        previousHeight = m_Grid.GetRowHeight(row);
    }

    pDC->SetWindowOrg(0, 0);
    pDC->SelectObject(previous);
}

void CRadvexView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { m_PrintFont.DeleteObject(); }

#include "editor/RadvexView.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "app/AppPaths.h"
#include "editor/ListText.h"
#include "lang/LangString.h"
#include "lang/TranslateWindow.h"
#include "platform/core/Desktop.h"
#include "platform/core/Profile.h"
#include "platform/gui/DC.h"
#include "platform/gui/DropDownList.h"
#include "platform/gui/FormFit.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/SysInfo.h"
#include "radio/ChannelText.h"
#include "radio/RadvexDoc.h"
#include "radio/ToneTable.h"
#include "res/Resource.h"

namespace {

constexpr int kRows = 17;
constexpr int kColumns = 11;
constexpr int kChannels = 16;
constexpr UINT kCellFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// The table's widths and heights are pixels for the reference font below (a 9-point sans serif
// at 96 dpi); a larger grid font makes them larger.
constexpr std::array<int, kColumns> kColumnWidths = {40, 95, 85, 95, 85, 65, 55, 65, 70, 65, 70};
constexpr int kHeadingHeight = 28;
constexpr int kRowHeight = 21;
constexpr int kReferenceFontHeight = -12;
constexpr const char* kReferenceFace = "Liberation Sans";
// Stands for text of every kind when two fonts' widths are compared.
constexpr const char* kWidthSample =
    "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";

std::string Format(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::array<BYTE, 16> ChannelRecord(const CRadvexDoc& doc, int n) {
    std::array<BYTE, 16> record;
    std::memcpy(record.data(), doc.GetImage() + 16 * n, record.size());
    return record;
}

// Entries of the frequency range list: the texts of the band variants in the settings file,
// numbered from 0 without gaps.
std::vector<std::string> ModelTexts() {
    std::vector<std::string> texts;
    for (int k = 0; k < 16; ++k) {
        std::string text = platform::GetPrivateProfileString("ModelInfo", Format("Freq%d", k), "",
                                                             30, GetSettingPath());
        if (text.empty()) break;
        texts.push_back(text);
    }
    return texts;
}

void FillList(CComboBox& list, const std::vector<std::string>& entries, int selection) {
    list.ResetContent(entries);
    list.SetCurSel(selection);
}

// A font's extent of the width sample and its line height, in pixels.
CSize FontScale(const LOGFONT& lf) {
    CFont font;
    CDC dc;
    if (!font.CreateFontIndirect(&lf) || !dc.CreateCompatibleDC(nullptr)) return {};
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return {dc.GetTextExtent(kWidthSample).cx, tm.tmHeight};
}

int Scaled(int pixels, int size, int referenceSize) {
    if (size <= referenceSize || referenceSize <= 0) return pixels;
    return (pixels * size + referenceSize - 1) / referenceSize;
}

// The texts column c can show in the active language: its heading and its values (the tone
// list aside).
std::vector<std::string> ColumnTexts(int c) {
    std::vector<std::string> texts{LangChText(c)};
    switch (c) {
        case 0:
            texts.push_back(Format("%d", kChannels));
            break;
        case 1:
        case 3:
            // Frequencies are "%03d.%05d"; digits may differ in width in some faces.
            for (char d = '0'; d <= '9'; ++d)
                texts.push_back(std::string(3, d) + "." + std::string(5, d));
            break;
        case 2:
        case 4:
            break;  // the tone list, measured once for both
        default: {
            const OptionColumnKeys& option = OptionKeysOf(c);
            texts.push_back(LangString(option.key0));
            texts.push_back(LangString(option.key1));
            break;
        }
    }
    return texts;
}

// Widths of texts in a context's font. Measuring a text is slow next to adding up its
// characters, and the tone columns offer some 230 texts: each character is measured once, and
// of a longer list only the few texts that their sums put widest are measured whole (kerning
// moves a text's width by a pixel or two, never past one of another shape).
class TextWidths {
public:
    explicit TextWidths(CDC& dc) : m_dc(dc) {}

    int Widest(const std::vector<std::string>& texts) {
        constexpr std::size_t kMeasuredWhole = 4;
        std::vector<std::pair<int, const std::string*>> sums;
        for (const std::string& text : texts)
            sums.emplace_back(texts.size() > kMeasuredWhole ? Sum(text) : 0, &text);
        const std::size_t whole = std::min(kMeasuredWhole, sums.size());
        std::partial_sort(sums.begin(), sums.begin() + std::ptrdiff_t(whole), sums.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        int widest = 0;
        for (std::size_t k = 0; k < whole; ++k)
            widest = std::max(widest, int(m_dc.GetTextExtent(*sums[k].second).cx));
        return widest;
    }

private:
    int Sum(const std::string& text) {
        int sum = 0;
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            const std::string glyph = text.substr(i, n);
            auto it = m_glyphs.find(glyph);
            if (it == m_glyphs.end())
                it = m_glyphs.emplace(glyph, int(m_dc.GetTextExtent(glyph).cx)).first;
            sum += it->second;
            i += n;
        }
        return sum;
    }

    CDC& m_dc;
    std::map<std::string, int> m_glyphs;
};

// A guard that marks a commit in progress: hiding a focused editor takes the focus away from
// it, and the commit it would start again has nothing left to store.
class CommitScope {
public:
    explicit CommitScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CommitScope() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

CRadvexView::CRadvexView() : CFormView(IDD_RADVEX_FORM) {
    m_commands.On(IDC_FREQ_EDIT, EN_KILLFOCUS, [this] { OnFreqKillFocus(); });
    m_commands.On(IDC_TONE_COMBO, CBN_KILLFOCUS, [this] { OnToneKillFocus(); });
    m_commands.On(IDC_OPTION_COMBO, CBN_SELCHANGE, [this] { OnOptionSelChange(); });
    m_commands.On(IDC_OPTION_COMBO, CBN_KILLFOCUS, [this] { OnOptionKillFocus(); });
    m_commands.On(IDC_FREQ_RANGE, CBN_SELCHANGE, [this] { OnFreqRangeChange(); });
    for (UINT id : {IDC_VOICE, IDC_SQUELCH, IDC_SIDEKEY1, IDC_SIDEKEY2, IDC_TXTIMEOUT, IDC_VOXLEVEL,
                    IDC_SCANMODE, IDC_FMFREQ})
        m_commands.On(id, CBN_SELCHANGE, [this, id] { OnListSelChange(id); });
    for (UINT id :
         {IDC_BEEP, IDC_BATTERY_SAVE, IDC_VOX, IDC_VOICE_FUNCTION, IDC_SCAN_FUNCTION, IDC_FM_RADIO})
        m_commands.On(id, BN_CLICKED, [this, id] { OnCheckClicked(id); });
    m_commands.On(IDC_DTMF, EN_KILLFOCUS, [this] { OnDtmfKillFocus(); });
    m_Grid.SetContextMenuHandler([this](CGridCtrl&, CPoint point) { OnGridContextMenu(point); });
}

CRadvexView::~CRadvexView() = default;

CRadvexDoc* CRadvexView::GetDocument() const {
    return static_cast<CRadvexDoc*>(CFormView::GetDocument());
}

void CRadvexView::DoDataExchange(CDataExchange* dx) {
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, IDC_VOXLEVEL, m_cbVoxLevel);
    DDX_Control(dx, IDC_SCANMODE, m_cbScanMode);
    DDX_Control(dx, IDC_FMFREQ, m_cbFmFreq);
    DDX_Control(dx, IDC_SIDEKEY2, m_cbSideKey2);
    DDX_Control(dx, IDC_DTMF, m_edDtmfCode);
    DDX_Control(dx, IDC_TXTIMEOUT, m_cbTxTimeout);
    DDX_Control(dx, IDC_SIDEKEY1, m_cbSideKey1);
    DDX_Control(dx, IDC_SQUELCH, m_cbSquelch);
    DDX_Control(dx, IDC_VOICE, m_cbVoice);
    DDX_Control(dx, IDC_FREQ_RANGE, m_cbFreqRange);
    DDX_Control(dx, IDC_FREQ_EDIT, m_edFreq);
    DDX_Control(dx, IDC_OPTION_COMBO, m_cbOption);
    DDX_Control(dx, IDC_TONE_COMBO, m_cbTone);
    DDX_Control(dx, IDC_GRID, m_Grid);
    DDX_Check(dx, IDC_BEEP, m_bBeep);
    DDX_Check(dx, IDC_BATTERY_SAVE, m_bBatterySave);
    DDX_Check(dx, IDC_FM_RADIO, m_bFmRadio);
    DDX_Check(dx, IDC_SCAN_FUNCTION, m_bScanFunction);
    DDX_Check(dx, IDC_VOICE_FUNCTION, m_bVoiceFunction);
    DDX_Check(dx, IDC_VOX, m_bVox);
}

void CRadvexView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    // Only the first initial update fits the frame to the form: later ones (every new document
    // and every file opened) leave the window at the size the user has given it.
    if (!m_bFrameFitted) {
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->RecalcLayout();
            ShrinkParentToForm(*this);
        }
        m_bFrameFitted = true;
    }
    TranslateMenu();
    m_edFreq.SetOwner(&m_Grid);
    m_cbTone.SetOwner(&m_Grid);
    m_cbOption.SetOwner(&m_Grid);
    for (CComboBox* list :
         {&m_cbVoxLevel, &m_cbScanMode, &m_cbFmFreq, &m_cbSideKey2, &m_cbTxTimeout, &m_cbSideKey1,
          &m_cbSquelch, &m_cbVoice, &m_cbFreqRange})
        UseDropDownList(*list);
    UseCellDropDownList(m_cbOption);
    UseCellDropDownList(m_cbTone);
}

void CRadvexView::OnUpdate(DocumentView* sender, LPARAM hint) {
    if (CWnd* parent = GetParent()) parent->SetWindowText(LangString("IDS_WINDOWNAME"));
    FillSettings();
    FillGrid();
    m_cbTone.FillToneList();
    UpdateData(false);
}

// ---- channel table ----

void CRadvexView::FillGrid() {
    if (m_Grid.GetRowCount() != kRows) {
        try {
            m_Grid.SetRows(kRows);
            m_Grid.SetColumns(kColumns);
            m_Grid.SetFixedRows(1);
            m_Grid.SetFixedColumns(1);
        } catch (const std::bad_alloc&) {
            platform::TheDesktop().MessageBox("Out of memory.",
                                              platform::TheDesktop().ApplicationName(),
                                              MB_OK | MB_ICONSTOP, this);
            return;
        }
        m_Grid.EnableRowColumnResize(false, false);
        m_Grid.ClearSelection();
        m_Grid.m_bEnableSelection = false;
        m_Grid.ClearSelection();
        for (int c = 0; c < kColumns; ++c) m_Grid.SetColumnWidth(c, kColumnWidths[std::size_t(c)]);
        m_Grid.SetRowHeight(0, kHeadingHeight);
        for (int r = 1; r < kRows; ++r) m_Grid.SetRowHeight(r, kRowHeight);
        ScaleGridToFont();
        // Whole channels are selected by their numbers, for the edit commands; a click in a
        // value cell still only edits it.
        m_Grid.m_bEnableSelection = true;
        m_Grid.m_bRowSelection = true;
    }
    m_Grid.SetDrawing(false, false);
    // Measured once for each language the table shows, not on every refresh.
    if (GetLanguagePath() != m_sFittedLanguage) {
        m_sFittedLanguage = GetLanguagePath();
        FitColumnsToTexts();
    }
    for (int c = 0; c < kColumns; ++c) SetCentredText(0, c, LangChText(c));
    for (int r = 1; r < kRows; ++r) {
        SetCentredText(r, 0, Format("%d", r));
        RefreshRow(r);
    }
    m_Grid.SetDrawing(true, true);
}

void CRadvexView::ScaleGridToFont() {
    // The table's widths and heights grow with the grid's font, by its width and its height
    // against the reference font's; never below the table's.
    LOGFONT reference = m_Grid.GetGridLogFont();
    if (reference.lfHeight == kReferenceFontHeight &&
        std::strcmp(reference.lfFaceName, kReferenceFace) == 0)
        return;
    reference.lfHeight = kReferenceFontHeight;
    SetFaceName(&reference, kReferenceFace);
    const CSize base = FontScale(reference);
    const CSize used = FontScale(m_Grid.GetGridLogFont());
    for (int c = 0; c < kColumns; ++c)
        m_Grid.SetColumnWidth(c, Scaled(kColumnWidths[std::size_t(c)], used.cx, base.cx));
    m_Grid.SetRowHeight(0, Scaled(kHeadingHeight, used.cy, base.cy));
    const int height = Scaled(kRowHeight, used.cy, base.cy);
    for (int r = 1; r < kRows; ++r) m_Grid.SetRowHeight(r, height);
}

void CRadvexView::FitColumnsToTexts() {
    // A face of other proportions, or another language, may still need more: a column grows
    // to its widest text (heading, values, list entries). A cell draws its text inside its
    // one-pixel edges and the margin on both sides, and clips it there: "Compander" in the
    // reference font is two pixels wider than the table's 70 leave, so that column grows to 72
    // even there. Columns only grow, so a change of language never narrows the table.
    CDC dc;
    if (dc.CreateCompatibleDC(nullptr)) {
        dc.SelectObject(m_Grid.GetFont());
        const int frame = 2 * m_Grid.GetMargin() + 3;
        TextWidths widths(dc);
        // The two tone columns offer the same list.
        const int tones = widths.Widest(ToneListEntries(LangString("IDS_OFF")));
        for (int c = 0; c < kColumns; ++c) {
            const int width =
                std::max(widths.Widest(ColumnTexts(c)), c == 2 || c == 4 ? tones : 0) + frame;
            if (width > m_Grid.GetColumnWidth(c)) m_Grid.SetColumnWidth(c, width);
        }
    }

    // The grid's window holds every cell: it grows from its place on the form (never below
    // the form's size for it), and the form grows with it.
    CRect window;
    CRect client;
    m_Grid.GetWindowRect(&window);
    m_Grid.GetClientRect(&client);
    ScreenToClient(&window);
    if (m_gridSize.cx == 0) m_gridSize = CSize(window.Width(), window.Height());
    const int edgeX = window.Width() - client.Width();
    const int edgeY = window.Height() - client.Height();
    const CSize size(std::max<int>(m_gridSize.cx, m_Grid.TotalWidth() + edgeX),
                     std::max<int>(m_gridSize.cy, m_Grid.TotalHeight() + edgeY));
    if (size.cx != window.Width() || size.cy != window.Height()) {
        m_Grid.MoveWindow(
            CRect(window.left, window.top, window.left + size.cx, window.top + size.cy));
        FitFormToControls(*this);
    }
}

void CRadvexView::SetCentredText(int row, int column, const std::string& text) {
    GridItem item;
    item.row = row;
    item.col = column;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.nFormat = kCellFormat;
    item.strText = text;
    m_Grid.SetCellItem(&item);
}

void CRadvexView::RefreshRow(int n) {
    CRadvexDoc* doc = GetDocument();
    const bool inUse = !doc->IsChannelEmpty(n);
    std::array<bool, kColumns> active{};
    active[1] = true;
    if (inUse) {
        for (int c = 2; c < kColumns; ++c) active[std::size_t(c)] = true;
        active[4] = !doc->HasEmptyFreq(n);
    }
    for (int c = 1; c < kColumns; ++c) {
        const UINT state = m_Grid.GetCellState(n, c);
        const bool on = active[std::size_t(c)];
        m_Grid.SetCellState(n, c, on ? state & ~GVIS_READONLY : state | GVIS_READONLY);
        m_Grid.SetCellTextColour(n, c, on ? CLR_DEFAULT : GetSysColor(COLOR_GRAYTEXT));
    }
    if (!inUse) {
        for (int c = 1; c < kColumns; ++c) m_Grid.SetCellText(n, c, "");
    } else {
        m_edFreq.Hide();
        m_cbTone.Hide();
        m_cbOption.Hide();
        ShowFreqCell(n, true);
        ShowToneCell(n, true);
        ShowFreqCell(n, false);
        if (!active[4])
            m_Grid.SetCellText(n, 4, "");
        else
            ShowToneCell(n, false);
        for (int c : {8, 6, 7, 5, 9, 10}) ShowOptionCell(n, c);
    }
    m_Grid.RedrawRow(n);
}

void CRadvexView::ShowFreqCell(int n, bool rx) {
    SetCentredText(n, rx ? 1 : 3, GetDocument()->GetFreqText(n, rx));
}

void CRadvexView::ShowToneCell(int n, bool rx) {
    SetCentredText(n, rx ? 2 : 4, GetDocument()->GetToneText(n, rx));
}

void CRadvexView::ShowOptionCell(int n, int column) {
    SetCentredText(n, column, OptionText(*GetDocument(), n, column, &LangString));
}

bool CRadvexView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (wParam == IDC_GRID && header && header->code == GVN_BEGINLABELEDIT) {
        OnGridBeginEdit(reinterpret_cast<GridNotify*>(lParam), result);
        return true;
    }
    return CFormView::OnNotify(wParam, lParam, result);
}

void CRadvexView::OnGridBeginEdit(GridNotify* notify, LRESULT* result) {
    m_nEditRow = notify->item.row;
    m_nEditCol = notify->item.col;
    CRect rect = notify->rect;
    ScreenToClient(&rect);
    const std::string& text = notify->item.strText;
    switch (m_nEditCol) {
        case 1:
        case 3:
            m_Grid.m_bEditing = true;
            m_edFreq.ShowAt(rect.left, rect.top, rect.right, rect.bottom, text);
            break;
        case 2:
        case 4:
            m_Grid.m_bEditing = true;
            m_cbTone.ShowAt(rect.left, rect.top, rect.right, rect.bottom, text);
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: {
            m_Grid.m_bEditing = true;
            const OptionColumnKeys& option = OptionKeysOf(m_nEditCol);
            m_cbOption.ResetContent();
            m_cbOption.AddString(LangString(option.key0));
            m_cbOption.AddString(LangString(option.key1));
            m_cbOption.ShowAt(rect.left, rect.top, rect.right, rect.bottom, text);
            break;
        }
        default:
            break;
    }
    *result = 0;
}

void CRadvexView::OnFreqKillFocus() {
    if (m_bCommitting || !m_edFreq.IsWindowVisible()) return;
    CommitScope scope(m_bCommitting);
    CRadvexDoc* doc = GetDocument();
    const int n = m_nEditRow;
    const bool rx = m_nEditCol == 1;
    const auto before = ChannelRecord(*doc, n);
    const bool wasEmpty = doc->IsChannelEmpty(n);
    const bool simplex = doc->IsSimplex(n);
    m_Grid.m_bEditing = false;
    std::string text = m_edFreq.GetWindowText();
    if (const int side = doc->CheckFreqRange(text)) text = doc->GetLimitText(side < 0 ? 0 : 1);
    // Leaving an empty channel's receive cell empty clears nothing: the channel's other bytes
    // (as a radio or a file left them) stay as they are.
    if (!(rx && wasEmpty && text.empty())) {
        if (!EqualNoCase(text, doc->GetFreqText(n, rx))) doc->SetModifiedFlag(true);
        doc->SetFreqText(n, rx, text);
        ShowFreqCell(n, rx);
        if (text.empty()) {
            doc->SetToneText(n, false, "");
            ShowToneCell(n, false);
            if (rx) {
                doc->SetToneText(n, true, "");
                ShowToneCell(n, true);
                doc->SetFreqText(n, false, "");
                ShowFreqCell(n, false);
                doc->SetOption8(n, 1);
                ShowOptionCell(n, 8);
                doc->SetNarrow(n, 0);
                ShowOptionCell(n, 6);
                doc->SetHighPower(n, 1);
                ShowOptionCell(n, 7);
                doc->SetOption5(n, 0);
                ShowOptionCell(n, 5);
                doc->SetOption9(n, 1);
                ShowOptionCell(n, 9);
                doc->SetOption10(n, 1);
                ShowOptionCell(n, 10);
            }
        } else if (rx && simplex) {
            doc->SetFreqText(n, false, doc->GetFreqText(n, true));
            ShowFreqCell(n, false);
        }
        // The same text can still change the stored bytes: a stored value off the channel
        // raster is snapped by storing it again, and that change is the user's to save.
        if (ChannelRecord(*doc, n) != before) doc->SetModifiedFlag(true);
    }
    m_edFreq.Hide();
    RefreshRow(n);
    RecordChange();
}

void CRadvexView::OnToneKillFocus() {
    // Opening the list hands the focus to the list's own drop-down; the edit goes on.
    if (m_bCommitting || !m_cbTone.IsWindowVisible() || m_cbTone.GetDroppedState()) return;
    CommitScope scope(m_bCommitting);
    CRadvexDoc* doc = GetDocument();
    const int n = m_nEditRow;
    const bool rx = m_nEditCol == 2;
    const bool equal = doc->TonesEqual(n);
    m_Grid.m_bEditing = false;
    const std::string text = m_cbTone.GetWindowText();
    // The cell's own text stands for the stored code as it is; storing it again could only
    // alter a code the user did not choose (a tone outside the radio's range is clamped).
    if (!EqualNoCase(text, doc->GetToneText(n, rx))) {
        doc->SetModifiedFlag(true);
        doc->SetToneText(n, rx, text);
        ShowToneCell(n, rx);
        if (rx && equal) {
            doc->SetToneText(n, false, text);
            ShowToneCell(n, false);
            m_Grid.RedrawRow(n);
        }
    }
    m_cbTone.Hide();
    RecordChange();
}

void CRadvexView::OnOptionSelChange() {
    const int index = m_cbOption.GetCurSel();
    if (m_nEditCol < 5 || m_nEditCol > 10) return;
    CRadvexDoc* doc = GetDocument();
    SetOptionBit(*doc, m_nEditRow, m_nEditCol, index);
    ShowOptionCell(m_nEditRow, m_nEditCol);
    doc->SetModifiedFlag(true);
    RecordChange();
}

void CRadvexView::OnOptionKillFocus() {
    if (m_cbOption.GetDroppedState()) return;
    m_Grid.m_bEditing = false;
    m_cbOption.Hide();
}

// ---- settings panel ----

void CRadvexView::FillSettings() {
    CRadvexDoc* doc = GetDocument();
    TranslateWindow(this, IDD_RADVEX_FORM);

    FillList(m_cbFreqRange, ModelTexts(), doc->FindModelIndex());
    FillList(m_cbVoice, LangList("VoiceAnnunciation"), doc->GetVoiceAnnunciation());
    std::vector<std::string> squelch;
    for (int i = 0; i <= 9; ++i) squelch.push_back(Format("%d", i));
    FillList(m_cbSquelch, squelch, doc->GetSquelchLevel());
    const std::vector<std::string> sideKeys = LangList("MonitorKey");
    FillList(m_cbSideKey1, sideKeys, doc->GetSideKey1());
    FillList(m_cbSideKey2, sideKeys, doc->GetSideKey2());
    std::vector<std::string> timeouts{LangString("IDS_OFF")};
    for (int s = 30; s <= 300; s += 30) timeouts.push_back(Format("%d", s));
    FillList(m_cbTxTimeout, timeouts, doc->GetTxTimeout());
    std::vector<std::string> voxLevels;
    for (int i = 1; i <= 5; ++i) voxLevels.push_back(Format("%d", i));
    FillList(m_cbVoxLevel, voxLevels, doc->GetVoxLevel());
    FillList(m_cbScanMode, LangList("ScanMode"), doc->GetScanMode());
    std::vector<std::string> fm;
    for (int m = 87; m <= 107; ++m)
        for (int d = 0; d <= 9; ++d) fm.push_back(Format("%d", m) + "M" + Format("%d", d));
    fm.push_back("108M0");
    FillList(m_cbFmFreq, fm, doc->GetFmFreqIndex());

    BYTE code[CDtmfEdit::kCodeLength];
    doc->GetDtmfCode(code);
    m_edDtmfCode.SetCode(code);

    m_bBeep = doc->GetBeep();
    m_bBatterySave = doc->GetBatterySave();
    m_bFmRadio = doc->GetFmRadio();
    m_bVoiceFunction = doc->GetVoiceFunction();
    m_bScanFunction = doc->GetScanFunction();
    m_bVox = doc->GetVox();
    UpdateData(false);
}

void CRadvexView::OnListSelChange(UINT id) {
    CRadvexDoc* doc = GetDocument();
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(id));
    if (!list) return;
    const int index = list->GetCurSel();
    switch (id) {
        case IDC_VOICE:
            doc->SetVoiceAnnunciation(index);
            break;
        case IDC_SQUELCH:
            doc->SetSquelchLevel(index);
            break;
        case IDC_SIDEKEY1:
            doc->SetSideKey1(index);
            break;
        case IDC_TXTIMEOUT:
            doc->SetTxTimeout(index);
            break;
        case IDC_VOXLEVEL:
            doc->SetVoxLevel(index);
            break;
        case IDC_SIDEKEY2:
            doc->SetSideKey2(index);
            break;
        case IDC_FMFREQ:
            doc->SetFmFreqIndex(index);
            break;
        case IDC_SCANMODE:
            doc->SetScanMode(index);
            break;
        default:
            return;
    }
    doc->SetModifiedFlag(true);
    RecordChange();
}

void CRadvexView::OnCheckClicked(UINT id) {
    CRadvexDoc* doc = GetDocument();
    UpdateData(true);
    switch (id) {
        case IDC_BEEP:
            doc->SetBeep(m_bBeep);
            break;
        case IDC_BATTERY_SAVE:
            doc->SetBatterySave(m_bBatterySave);
            break;
        case IDC_VOX:
            doc->SetVox(m_bVox);
            break;
        case IDC_VOICE_FUNCTION:
            doc->SetVoiceFunction(m_bVoiceFunction);
            break;
        case IDC_SCAN_FUNCTION:
            doc->SetScanFunction(m_bScanFunction);
            break;
        case IDC_FM_RADIO:
            doc->SetFmRadio(m_bFmRadio);
            break;
        default:
            return;
    }
    doc->SetModifiedFlag(true);
    RecordChange();
}

void CRadvexView::OnDtmfKillFocus() {
    CRadvexDoc* doc = GetDocument();
    BYTE code[CDtmfEdit::kCodeLength];
    BYTE stored[CDtmfEdit::kCodeLength];
    m_edDtmfCode.GetCode(code);
    doc->GetDtmfCode(stored);
    if (std::memcmp(code, stored, sizeof code) == 0) return;
    doc->SetDtmfCode(code);
    doc->SetModifiedFlag(true);
    RecordChange();
}

void CRadvexView::OnFreqRangeChange() {
    CRadvexDoc* doc = GetDocument();
    if (m_cbFreqRange.GetCurSel() == doc->FindModelIndex()) return;
    // The wheel changes the list without taking the focus from an open in-place editor; its
    // edit belongs to the data the band change replaces.
    if (CFrameWnd* frame = GetParentFrame()) frame->CommitPendingEdit();
    const int answer =
        platform::TheDesktop().MessageBox(LangString("IDS_CONFIRM_FREQ"), LangString("IDS_CONFIRM"),
                                          MB_OKCANCEL | MB_ICONEXCLAMATION, this);
    if (answer != IDOK) {
        m_cbFreqRange.SetCurSel(doc->FindModelIndex());
        return;
    }
    doc->DeleteContents();
    doc->ApplyModel(m_cbFreqRange.GetCurSel());
    doc->SetModifiedFlag(true);
    RecordChange();
    doc->UpdateAllViews(nullptr, 0);
}

// The view's edit commands: undo and redo, the channel clipboard, delete, select all, and the
// CSV export and import of the channels.
#include <algorithm>
#include <cstring>

#include "editor/RadvexView.h"
#include "lang/LangString.h"
#include "platform/core/Desktop.h"
#include "platform/core/TextFile.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/ContextMenu.h"
#include "platform/gui/FrameWnd.h"
#include "radio/ChannelTable.h"
#include "radio/ChannelText.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"

namespace {

constexpr UINT kTextCommands[] = {ID_EDIT_UNDO,  ID_EDIT_REDO,       ID_EDIT_CUT,  ID_EDIT_COPY,
                                  ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_EDIT_CLEAR};

bool IsTextCommand(UINT id) {
    return std::find(std::begin(kTextCommands), std::end(kTextCommands), id) !=
           std::end(kTextCommands);
}

constexpr const char* kCsvFilter = "CSV(*.csv)|*.csv||";
// A message box lists at most this many lines, then how many more there are.
constexpr std::size_t kMaxListed = 20;

std::string ListMessages(const std::vector<TableMessage>& messages) {
    std::string text;
    for (std::size_t i = 0; i < messages.size() && i < kMaxListed; ++i)
        text += "\n" + DescribeTableMessage(messages[i], &LangStringOrEnglish);
    if (messages.size() > kMaxListed) {
        std::string more = LangStringOrEnglish("IDS_TABLE_MORE");
        const std::size_t at = more.find("%1");
        if (at != std::string::npos)
            more.replace(at, 2, std::to_string(messages.size() - kMaxListed));
        text += "\n" + more;
    }
    return text;
}

std::string WithPath(const std::string& key, const std::string& path) {
    std::string text = LangStringOrEnglish(key);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

// Replaces %1 to %9 of format by the values, in any order the language puts them; a value
// (text copied from elsewhere) is never read for markers itself.
std::string Fill(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::size_t k = i + 1 < format.size() ? std::size_t(format[i + 1] - '0') : 0;
        if (format[i] == '%' && k >= 1 && k <= values.size() && k <= 9) {
            out += values[k - 1];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// "13-16" for 13, 14, 15, 16; "3, 5, 7-9" otherwise; texts that are no numbers as they are.
std::string JoinRuns(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        const bool number = !items[i].empty() && items[i].size() <= 6 &&
                            items[i].find_first_not_of("0123456789") == std::string::npos;
        if (number) {
            while (j + 1 < items.size() && items[j + 1].size() <= 6 && !items[j + 1].empty() &&
                   items[j + 1].find_first_not_of("0123456789") == std::string::npos &&
                   std::stoi(items[j + 1]) == std::stoi(items[j]) + 1)
                ++j;
        }
        if (!out.empty()) out += ", ";
        out += items[i];
        if (j > i) out += (j == i + 1 ? ", " : "-") + items[j];
        i = j + 1;
    }
    return out;
}

// The copied channels that found no row, by their channel numbers when the copied text has
// that column, else by their lines in the text.
std::string LeftOverText(const std::vector<TableLeftOver>& leftOver) {
    const bool named = std::all_of(leftOver.begin(), leftOver.end(),
                                   [](const TableLeftOver& l) { return !l.channel.empty(); });
    std::vector<std::string> items;
    for (const TableLeftOver& l : leftOver)
        items.push_back(named ? l.channel : std::to_string(l.line));
    return Fill(LangStringOrEnglish(named ? "IDS_PASTE_LEFT_CHANNELS" : "IDS_PASTE_LEFT_LINES"),
                {JoinRuns(items)});
}

}  // namespace

bool CRadvexView::OnCmdMsg(UINT id) {
    // In a text box (an in-place frequency editor, a field of the form) the edit commands go
    // on to that box, as they always have.
    if (IsTextCommand(id) && platform::FocusIsTextBox()) return false;
    switch (id) {
        case ID_EDIT_UNDO:
            OnEditUndo();
            return true;
        case ID_EDIT_REDO:
            OnEditRedo();
            return true;
        case ID_EDIT_COPY:
            OnEditCopy();
            return true;
        case ID_EDIT_CUT:
            OnEditCut();
            return true;
        case ID_EDIT_PASTE:
            OnEditPaste();
            return true;
        case ID_EDIT_CLEAR:
            OnEditClear();
            return true;
        case ID_EDIT_SELECT_ALL:
            OnEditSelectAll();
            return true;
        case ID_FILE_EXPORT_CHANNELS:
            OnExportChannels();
            return true;
        case ID_FILE_IMPORT_CHANNELS:
            OnImportChannels();
            return true;
        default:
            return CFormView::OnCmdMsg(id);
    }
}

bool CRadvexView::IsEditCommandEnabled(UINT id) const {
    if (IsTextCommand(id) && platform::FocusIsTextBox()) return true;
    const CRadvexDoc* doc = GetDocument();
    switch (id) {
        case ID_EDIT_UNDO:
            return doc && doc->CanUndo();
        case ID_EDIT_REDO:
            return doc && doc->CanRedo();
        case ID_EDIT_COPY:
        case ID_EDIT_CUT:
        case ID_EDIT_CLEAR:
            return !GetSelectedChannels().empty();
        case ID_EDIT_PASTE:
            return !GetSelectedChannels().empty() && !platform::GetClipboardText().empty();
        default:
            return true;
    }
}

std::vector<int> CRadvexView::GetSelectedChannels() const {
    std::vector<int> channels;
    for (int row : m_Grid.GetSelectedRows())
        if (row >= 1 && row <= CRadvexDoc::kChannels) channels.push_back(row);
    if (channels.empty()) {
        const int row = m_Grid.GetCurrentCell().row;
        if (row >= 1 && row <= CRadvexDoc::kChannels) channels.push_back(row);
    }
    return channels;
}

void CRadvexView::EndCellEdit() {
    if (m_Grid.m_bEditing && m_Grid.IsWindow()) m_Grid.SetFocus();
}

void CRadvexView::RecordChange() {
    CRadvexDoc* doc = GetDocument();
    if (doc) doc->RecordUndoStep();
}

void CRadvexView::ChannelsChanged(const std::vector<int>& channels) {
    CRadvexDoc* doc = GetDocument();
    doc->SetModifiedFlag(true);
    doc->RecordUndoStep();
    for (int n : channels) RefreshRow(n);
}

void CRadvexView::OnEditUndo() {
    EndCellEdit();
    GetDocument()->Undo();
}

void CRadvexView::OnEditRedo() {
    EndCellEdit();
    GetDocument()->Redo();
}

void CRadvexView::OnEditCopy() {
    EndCellEdit();
    const std::vector<int> channels = GetSelectedChannels();
    if (channels.empty()) return;
    platform::SetClipboardText(WriteChannelTable(*GetDocument(), channels, kClipboardSeparator));
}

void CRadvexView::OnEditCut() {
    EndCellEdit();
    if (GetSelectedChannels().empty()) return;
    OnEditCopy();
    ClearSelectedChannels();
}

void CRadvexView::OnEditClear() {
    // Del belongs to the table: in a list of the form, or in a list editor of a cell, it is no
    // reason to empty a channel.
    for (CWnd* w = CWnd::GetFocus(); w && w != &m_Grid; w = w->GetParent())
        if (w == this) return;
    EndCellEdit();
    ClearSelectedChannels();
}

void CRadvexView::ClearSelectedChannels() {
    std::vector<int> cleared;
    for (int n : GetSelectedChannels())
        if (ClearChannel(*GetDocument(), n)) cleared.push_back(n);
    if (!cleared.empty()) ChannelsChanged(cleared);
}

void CRadvexView::OnEditPaste() {
    EndCellEdit();
    // The block goes to the top row of the selection, whichever end of it was clicked last;
    // without a selection, to the current cell's row.
    const std::vector<int> selected = GetSelectedChannels();
    if (selected.empty()) return;
    const int first = selected.front();
    const std::string text = platform::GetClipboardText();
    if (text.empty()) return;
    CRadvexDoc* doc = GetDocument();
    const ChannelTableRead read = ReadChannelClipboard(*doc, text, first);
    if (!read.Ok()) {
        platform::TheDesktop().MessageBox(
            LangStringOrEnglish("IDS_PASTE_REFUSED") + ListMessages(read.errors),
            LangString("IDS_ERROR"), MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    if (ApplyChannelTable(*doc, read)) {
        std::vector<int> channels;
        for (const auto& record : read.records) channels.push_back(record.first);
        ChannelsChanged(channels);
    }
    // What fits is pasted, as one step to undo; what does not is named, never dropped unsaid.
    if (!read.leftOver.empty()) {
        const std::size_t fitted = std::size_t(CRadvexDoc::kChannels - first + 1);
        platform::TheDesktop().MessageBox(
            Fill(LangStringOrEnglish("IDS_PASTE_NOT_FITTED"),
                 {std::to_string(fitted), std::to_string(fitted + read.leftOver.size()),
                  std::to_string(first), LeftOverText(read.leftOver)}),
            LangString("IDS_PROMPT"), MB_OK | MB_ICONEXCLAMATION, this);
    }
}

void CRadvexView::OnGridContextMenu(CPoint screenPoint) {
    // The grid takes the focus as a click would: an open cell editor ends, and the commands
    // are the table's rather than that editor's text box ones.
    m_Grid.SetFocus();
    static constexpr struct {
        UINT id;
        const char* key;  // the Edit menu's item
    } kItems[] = {
        {ID_EDIT_CUT, "Menu_Edit_Cut"},
        {ID_EDIT_COPY, "Menu_Edit_Copy"},
        {ID_EDIT_PASTE, "Menu_Edit_Paste"},
        {ID_EDIT_CLEAR, "Menu_Edit_Delete"},
        {0, nullptr},
        {ID_EDIT_SELECT_ALL, "Menu_Edit_Select_All"},
    };
    CFrameWnd* frame = GetParentFrame();
    CMenu* menu = frame ? frame->GetMenu() : nullptr;
    std::vector<ContextMenuItem> items;
    for (const auto& item : kItems) {
        if (item.id == 0) {
            items.push_back({});
            continue;
        }
        // The Edit menu's own text and state, so the two always agree.
        std::string text = menu ? menu->GetMenuString(item.id, MF_BYCOMMAND) : std::string();
        if (text.empty()) text = LangString(item.key);
        items.push_back({item.id, text, IsEditCommandEnabled(item.id)});
    }
    ShowContextMenu(items, screenPoint, this, [this](UINT id) {
        if (CFrameWnd* owner = GetParentFrame())
            owner->RunCommand(id);
        else
            OnCmdMsg(id);
    });
}

void CRadvexView::OnEditSelectAll() {
    EndCellEdit();
    m_Grid.SetSelectedRange(1, 1, CRadvexDoc::kChannels, kLastValueColumn);
}

void CRadvexView::OnExportChannels() {
    EndCellEdit();
    CRadvexDoc* doc = GetDocument();
    std::string suggested = doc->GetPathName();
    const std::size_t slash = suggested.rfind('/');
    const std::size_t dot = suggested.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        suggested.erase(dot);
    if (!suggested.empty()) suggested += ".csv";
    const auto path = platform::TheDesktop().GetSaveFileName(suggested, kCsvFilter, "csv");
    if (!path || path->empty()) return;
    std::vector<int> channels;
    for (int n = 1; n <= CRadvexDoc::kChannels; ++n) channels.push_back(n);
    int error = 0;
    if (!platform::ReplaceFileContent(*path, WriteChannelTable(*doc, channels, kCsvSeparator),
                                      &error)) {
        platform::TheDesktop().MessageBox(
            WithPath("IDS_CSV_WRITE_FAILED", *path) + "\n" + std::strerror(error),
            LangString("IDS_ERROR"), MB_OK | MB_ICONEXCLAMATION, this);
    }
}

void CRadvexView::OnImportChannels() {
    EndCellEdit();
    const auto path = platform::TheDesktop().GetOpenFileName(kCsvFilter, "csv");
    if (!path || path->empty()) return;
    std::string text;
    int error = 0;
    if (!platform::ReadWholeFile(*path, text, &error)) {
        platform::TheDesktop().MessageBox(
            WithPath("IDS_CSV_READ_FAILED", *path) + "\n" + std::strerror(error),
            LangString("IDS_ERROR"), MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    CRadvexDoc* doc = GetDocument();
    const ChannelTableRead read =
        ReadChannelCsv(*doc, text, doc->GetLowerLimit(), doc->GetUpperLimit());
    if (!read.Ok()) {
        platform::TheDesktop().MessageBox(
            WithPath("IDS_CSV_REFUSED", *path) + ListMessages(read.errors), LangString("IDS_ERROR"),
            MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    if (ApplyChannelTable(*doc, read)) {
        doc->SetModifiedFlag(true);
        doc->RecordUndoStep();
        doc->UpdateAllViews(nullptr, 0);
    }
    if (!read.warnings.empty())
        platform::TheDesktop().MessageBox(
            LangStringOrEnglish("IDS_CSV_SNAPPED") + ListMessages(read.warnings),
            LangString("IDS_PROMPT"), MB_OK | MB_ICONINFORMATION, this);
}

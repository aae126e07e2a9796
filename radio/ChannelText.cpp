/*
 * Turns a channel's stored bytes into the texts the channel table shows, and gives one place to
 * read and write the six option bits. ChannelCellText picks by column: frequencies come from the
 * document's frequency text, signalling is decoded from the record's bytes, and columns 5-10 go to
 * OptionText, which picks one of the column's two keys by the stored bit and passes it to the
 * caller's lookup. GetOptionBit and SetOptionBit share a table of member pointers indexed by
 * column.
 */
#include "radio/ChannelText.h"

#include <cstring>
#include <utility>
#include <vector>

#include "radio/RadvexDoc.h"
#include "radio/ToneCodec.h"
#include "radio/ToneTable.h"

namespace {

// A getter and a setter of the same option, so one table serves both reading and writing a column.
struct OptionAccess {
    int (CRadvexDoc::*get)(int) const;
    void (CRadvexDoc::*set)(int, int);
};

const OptionAccess& AccessOf(int column) {
    static const OptionAccess kAccess[6] = {
        {&CRadvexDoc::GetOption5, &CRadvexDoc::SetOption5},
        {&CRadvexDoc::GetNarrow, &CRadvexDoc::SetNarrow},
        {&CRadvexDoc::GetHighPower, &CRadvexDoc::SetHighPower},
        {&CRadvexDoc::GetOption8, &CRadvexDoc::SetOption8},
        {&CRadvexDoc::GetOption9, &CRadvexDoc::SetOption9},
        {&CRadvexDoc::GetOption10, &CRadvexDoc::SetOption10},
    };
    // The table holds columns 5-10 in order, so column must lie in 5..10; column 5 is entry 0.
    return kAccess[column - 5];
}

struct KeyText {
    const char* key;
    const char* english;
    const char* chinese;
};
constexpr KeyText kTexts[] = {
    {"IDS_OFF", "Off", "关"},       {"IDS_YES", "Yes", "是"}, {"IDS_NO", "No", "否"},
    {"IDS_HIGH", "High", "高"},     {"IDS_LOW", "Low", "低"}, {"IDS_WIDE", "Wide", "宽"},
    {"IDS_NARROW", "Narrow", "窄"},
};

std::string Tone(const CRadvexDoc& doc, int n, bool rx, TextLookup text) {
    // Channel n's 16-byte record starts at 16 * n in the image; its receive signalling is at bytes
    // 8-9 and its transmit signalling at bytes 10-11.
    return DecodeTone(doc.GetImage() + 16 * n + (rx ? 8 : 10), text("IDS_OFF"));
}

// The tone list's texts (the off entry and the blank rows aside), for looking values up.
const std::vector<std::string>& ToneTexts() {
    // Built on first use and kept; entries made only of spaces and tabs are dropped.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> kept;
        for (const std::string& t : ToneListEntries(""))
            if (t.find_first_not_of(" \t") != std::string::npos) kept.push_back(t);
        return kept;
    }();
    return texts;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Only ASCII letters are folded; other bytes, UTF-8 included, must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

std::string ListedToneText(const std::string& value) {
    const int tenths = ToneTenthsOf(value);
    for (const std::string& t : ToneTexts()) {
        if (SameIgnoringCase(value, t)) return t;
        // The first entry in list order that matches wins; a negative tenths means value read as
        // no number, so only the text comparison can match it.
        if (tenths >= 0 && ToneTenthsOf(t) == tenths) return t;
    }
    return {};
}

const OptionColumnKeys& OptionKeysOf(int column) {
    // Indexed by column - 5, so W/N stores 0 for Wide and Power stores 0 for Low.
    static const OptionColumnKeys kKeys[6] = {
        {"IDS_YES", "IDS_NO"}, {"IDS_WIDE", "IDS_NARROW"}, {"IDS_LOW", "IDS_HIGH"},
        {"IDS_YES", "IDS_NO"}, {"IDS_YES", "IDS_NO"},      {"IDS_YES", "IDS_NO"},
    };
    return kKeys[column - 5];
}

int GetOptionBit(const CRadvexDoc& doc, int n, int column) {
    return (doc.*AccessOf(column).get)(n);
}

void SetOptionBit(CRadvexDoc& doc, int n, int column, int value) {
    (doc.*AccessOf(column).set)(n, value);
}

std::string ChannelCellText(const CRadvexDoc& doc, int n, int column, TextLookup text) {
    if (doc.IsChannelEmpty(n)) return {};
    switch (column) {
        case 1:
            return doc.GetFreqText(n, true);
        case 2:
            return Tone(doc, n, true, text);
        case 3:
            return doc.GetFreqText(n, false);
        case 4:
            return doc.HasEmptyFreq(n) ? std::string() : Tone(doc, n, false, text);
        default:
            break;
    }
    return OptionText(doc, n, column, text);
}

std::string OptionText(const CRadvexDoc& doc, int n, int column, TextLookup text) {
    if (column < 5 || column > kLastValueColumn) return {};
    const OptionColumnKeys& keys = OptionKeysOf(column);
    // Only a stored 1 picks key1; any other value shows as key0.
    return text(GetOptionBit(doc, n, column) == 1 ? keys.key1 : keys.key0);
}

std::array<std::string, kValueColumns> ChannelTexts(const CRadvexDoc& doc, int n, TextLookup text) {
    std::array<std::string, kValueColumns> texts;
    for (int c = kFirstValueColumn; c <= kLastValueColumn; ++c)
        texts[std::size_t(c - 1)] = ChannelCellText(doc, n, c, text);
    return texts;
}

std::string EnglishText(const std::string& key) {
    for (const KeyText& t : kTexts)
        if (key == t.key) return t.english;
    return {};
}

std::string ChineseText(const std::string& key) {
    for (const KeyText& t : kTexts)
        if (key == t.key) return t.chinese;
    return {};
}

bool ClearChannel(CRadvexDoc& doc, int n) {
    if (n < 1 || n > CRadvexDoc::kChannels || doc.IsChannelEmpty(n)) return false;
    // Through OptionKeysOf these defaults read Yes for column 5, Wide, High, and No for columns 8,
    // 9 and 10.
    doc.SetFreqText(n, true, "");
    doc.SetFreqText(n, false, "");
    doc.SetToneText(n, true, "");
    doc.SetToneText(n, false, "");
    doc.SetOption8(n, 1);
    doc.SetNarrow(n, 0);
    doc.SetHighPower(n, 1);
    doc.SetOption5(n, 0);
    doc.SetOption9(n, 1);
    doc.SetOption10(n, 1);
    return true;
}

#include "radio/ChannelText.h"

#include <cstring>
#include <utility>

#include "radio/RadvexDoc.h"
#include "radio/ToneCodec.h"

namespace {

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
    return DecodeTone(doc.GetImage() + 16 * n + (rx ? 8 : 10), text("IDS_OFF"));
}

}  // namespace

const OptionColumnKeys& OptionKeysOf(int column) {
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

// radvex-cli show FILE.qmd: what a printout of the file would hold, as text in the active
// language. Everything is built before anything is printed, so a file that cannot be read or
// is rejected leaves standard output empty.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "cli/CliSession.h"
#include "cli/Command.h"
#include "lang/LangString.h"
#include "platform/core/Profile.h"
#include "radio/ChannelText.h"
#include "radio/DtmfCodec.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {

// The label of a form control: the language file's text, else the form's own.
std::string Label(UINT id) {
    // An empty language text falls back to the text of the form item with the same id; if the form
    // has no such item, the empty text is returned.
    std::string text = LangResource(id);
    if (!text.empty()) return text;
    if (const DialogTemplate* form = FindDialogTemplate(IDD_RADVEX_FORM)) {
        for (const auto& item : form->items)
            if (item.id == id) return item.text;
    }
    return text;
}

// A negative or too-large index, such as a stored value with no list entry, gives an empty string
// instead of reading outside the list.
std::string Entry(const std::vector<std::string>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

// Any nonzero bit counts as yes.
std::string YesNo(int bit) { return LangString(bit ? "IDS_YES" : "IDS_NO"); }

// Columns on a terminal: East Asian wide characters take two.
std::size_t DisplayWidth(const std::string& text) {
    // Decodes UTF-8 by its lead byte and adds two columns for a wide code point and one for any
    // other. For example, E4 B8 AD decodes to U+4E2D, which is in 2E80–A4CF, so it counts as 2.
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        std::size_t len = 1;
        // The lead byte gives the sequence length and its payload bits. A stray continuation byte
        // (80–BF) is taken as a one-byte character.
        if (c >= 0xF0) cp = c & 0x07, len = 4;
        else if (c >= 0xE0) cp = c & 0x0F, len = 3;
        else if (c >= 0xC0) cp = c & 0x1F, len = 2;
        // Continuation bytes past the end are not read, but i still moves on by len, so the outer
        // loop ends.
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                          (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

std::string FormatTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length, so the width list grows to the longest row seen.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) line += "  ";
            line += row[c];
            // Each cell except a row's last is padded to its column's widest display width. Two
            // spaces then separate the columns.
            if (c + 1 < row.size()) line.append(widths[c] - DisplayWidth(row[c]), ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string ModelText(int index) {
    char key[16];
    // For example, index 3 reads key "Freq3" of section ModelInfo. At most 30 characters are read,
    // and an empty string is used when the key is missing.
    std::snprintf(key, sizeof key, "Freq%d", index);
    return platform::GetPrivateProfileString("ModelInfo", key, "", 30, GetSettingPath());
}

std::string Report(const CRadvexDoc& doc) {
    std::string out;
    auto line = [&](UINT labelId, const std::string& value) {
        out += Label(labelId) + " : " + value + "\n";
    };

    line(IDC_FREQ_RANGE_LABEL, ModelText(doc.FindModelIndex()) + " (" + doc.GetLimitText(0) +
                                   " - " + doc.GetLimitText(1) + " MHz)");

    const auto voice = LangList("VoiceAnnunciation");
    const auto keys = LangList("MonitorKey");
    const auto scanModes = LangList("ScanMode");
    const int timeout = doc.GetTxTimeout();
    const int fm = doc.GetFmFreqIndex();
    BYTE dtmf[5];
    doc.GetDtmfCode(dtmf);
    char fmText[16];
    // The FM index counts tenths of a MHz from 87.0, so 12 prints "88M2".
    std::snprintf(fmText, sizeof fmText, "%dM%d", 87 + fm / 10, fm % 10);

    line(IDC_SQUELCH_LABEL, std::to_string(doc.GetSquelchLevel()));
    // The timeout is stored in steps of 30, so 4 prints 120. Zero prints the language's off text.
    line(IDC_TXTIMEOUT_LABEL, timeout == 0 ? LangString("IDS_OFF") : std::to_string(30 * timeout));
    line(IDC_VOICE_LABEL, Entry(voice, doc.GetVoiceAnnunciation()));
    line(IDC_SCANMODE_LABEL, Entry(scanModes, doc.GetScanMode()));
    line(IDC_BATTERY_SAVE, YesNo(doc.GetBatterySave()));
    line(IDC_SIDEKEY1_LABEL, Entry(keys, doc.GetSideKey1()));
    line(IDC_SIDEKEY2_LABEL, Entry(keys, doc.GetSideKey2()));
    line(IDC_BEEP, YesNo(doc.GetBeep()));
    line(IDC_FMFREQ_LABEL, fmText);
    // The VOX level is stored from zero but shown from one.
    line(IDC_VOXLEVEL_LABEL, std::to_string(doc.GetVoxLevel() + 1));
    line(IDC_VOX, YesNo(doc.GetVox()));
    line(IDC_VOICE_FUNCTION, YesNo(doc.GetVoiceFunction()));
    line(IDC_SCAN_FUNCTION, YesNo(doc.GetScanFunction()));
    line(IDC_FM_RADIO, YesNo(doc.GetFmRadio()));
    line(IDC_DTMF_LABEL, DtmfCodeToText(dtmf));

    std::vector<std::vector<std::string>> table;
    std::vector<std::string> headings;
    // Columns 0 to 10 give eleven headings. Column 0 heads the channel number.
    for (int c = 0; c <= 10; ++c) headings.push_back(LangChText(c));
    table.push_back(headings);
    // Channels are numbered from 1, and empty ones get no row, so a file with no channels shows
    // the headings alone.
    for (int n = 1; n <= CRadvexDoc::kChannels; ++n) {
        if (doc.IsChannelEmpty(n)) continue;
        std::vector<std::string> row{std::to_string(n)};
        // LangString is passed so that channel texts come out in the active language.
        for (const std::string& text : ChannelTexts(doc, n, &LangString)) row.push_back(text);
        table.push_back(std::move(row));
    }
    out += "\n" + FormatTable(table);
    return out;
}

int RunShow(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty()) {
        std::fprintf(stderr, "usage: radvex-cli show FILE.qmd\n");
        return kExitUsage;
    }
    const std::string& path = args[0];

    if (const int failed = StartCliSession("show", CliFiles().Reads(path, "data file"));
        failed != kExitOk)
        return failed;

    CRadvexDoc doc;
    if (const int failed = LoadDataFile(doc, path); failed != kExitOk) return failed;

    const std::string report = Report(doc);
    // A short write or a failed flush, as on a closed pipe, is reported with perror and exits as
    // kExitCantCreate.
    if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
        std::fflush(stdout) != 0) {
        std::perror("radvex-cli: standard output");
        return kExitCantCreate;
    }
    return kExitOk;
}

// Registers the command's name, usage text and handler while static objects are being initialized.
const CliCommandRegistrar kRegistrar({"show", "show FILE.qmd", &RunShow});

}  // namespace

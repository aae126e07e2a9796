/*
 * Names, in the interface language, the items of the memory image that differ between two copies.
 * DescribeImageDifferences splits each changed byte into its single changed bits and asks
 * DescribeImageOffset for a name per bit, keeping each name once in the order first met.
 * DescribeImageOffset maps an offset to a channel column, a settings control or a memory line,
 * building names from language-file patterns with Item and Format.
 */
#include "radio/ImageDiff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lang/LangString.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {

// A settings panel label: the language file's text, else the form's own.
std::string Label(UINT id) {
    std::string text = LangResource(id);
    if (text.empty()) {
        // Falls back to the text of the form's item with this id; with several such items the last
        // one is kept.
        if (const DialogTemplate* form = FindDialogTemplate(IDD_RADVEX_FORM)) {
            for (const auto& item : form->items)
                if (item.id == id) text = item.text;
        }
    }
    // A label may end in a colon on the form; the name is followed by one anyway.
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
}

// Puts the number into the first "%d" or "%03X" of a pattern from a language file. Nothing
// else of the text is taken for a conversion, so a translation cannot make the formatting read
// arguments that are not there.
std::string Format(const std::string& pattern, unsigned value) {
    // Only these two conversions are recognized; "%d" is printed as "%u" because the number is
    // unsigned.
    static const struct { const char* conversion; const char* format; } kConversions[] = {
        {"%d", "%u"}, {"%03X", "%03X"},
    };
    std::size_t best = std::string::npos;
    const char* conversion = nullptr;
    const char* format = nullptr;
    for (const auto& c : kConversions) {
        const std::size_t at = pattern.find(c.conversion);
        // The conversion that occurs earliest in the pattern is the one replaced.
        if (at < best) best = at, conversion = c.conversion, format = c.format;
    }
    // A pattern without either conversion is returned unchanged, without the number.
    if (best == std::string::npos) return pattern;
    char number[16];
    std::snprintf(number, sizeof number, format, value);
    return pattern.substr(0, best) + number + pattern.substr(best + std::strlen(conversion));
}

// "%1: %2" with the group (a channel, the radio settings) and the item put in by the program.
std::string Item(const std::string& group, const std::string& what) {
    const std::string pattern = LangStringOrEnglish("IDS_DIFF_ITEM");
    std::string text;
    // Each "%1" and "%2" is replaced however often it occurs; any other "%" is copied as it is,
    // and inserted texts are not scanned again.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            text += pattern[i + 1] == '1' ? group : what;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string Channel(int n, const std::string& what) {
    return Item(Format(LangStringOrEnglish("IDS_DIFF_CHANNEL"), static_cast<unsigned>(n)), what);
}

std::string Settings(const std::string& what) {
    return Item(LangStringOrEnglish("IDS_DIFF_SETTINGS"), what);
}

std::string OtherMemory(std::size_t offset) {
    // The offset is rounded down to its 16-byte line: 0x3D5 is named as 0x3D0.
    return Format(LangStringOrEnglish("IDS_DIFF_MEMORY"), static_cast<unsigned>(offset & ~0xFu));
}

// Channel record byte 12: the option bits as the channel table's columns.
std::string ChannelFlag(int n, unsigned char bits) {
    static const struct { unsigned char mask; int column; } kFlags[] = {
        {0x10, 5}, {0x04, 6}, {0x08, 7}, {0x01, 8}, {0x20, 9}, {0x40, 10},
    };
    // The first mask in the table that is set decides; the caller passes one bit at a time, and
    // bits 0x02 and 0x80 name no column.
    for (const auto& flag : kFlags)
        if (bits & flag.mask) return Channel(n, LangChText(flag.column));
    return Channel(n, LangStringOrEnglish("IDS_DIFF_OTHER"));
}

std::string SettingsBit(std::size_t offset, unsigned char bits) {
    static const struct { std::size_t offset; unsigned char mask; UINT label; } kBits[] = {
        {0x3C0, 0x01, IDC_BEEP},           {0x3C0, 0x02, IDC_BATTERY_SAVE},
        {0x3C7, 0x01, IDC_SCANMODE_LABEL}, {0x3C7, 0x02, IDC_VOICE_FUNCTION},
        {0x3C7, 0x04, IDC_VOICE_LABEL},    {0x3C7, 0x08, IDC_SCAN_FUNCTION},
        {0x3C7, 0x10, IDC_FM_RADIO},       {0x3C7, 0x20, IDC_VOX},
    };
    for (const auto& bit : kBits)
        if (bit.offset == offset && (bits & bit.mask)) return Settings(Label(bit.label));
    return Settings(LangStringOrEnglish("IDS_DIFF_OTHER"));
}

}  // namespace

std::string DescribeImageOffset(std::size_t offset, unsigned char changedBits) {
    // Records of 16 bytes from offset 16: channel n begins at 16 * n, so offset 0x2C is byte 12 of
    // channel 2, its option bits.
    if (offset >= 16 && offset < 16 * (CRadvexDoc::kChannels + 1)) {
        const int n = static_cast<int>(offset / 16);
        switch (offset % 16) {
        case 0: case 1: case 2: case 3: return Channel(n, LangChText(1));
        case 4: case 5: case 6: case 7: return Channel(n, LangChText(3));
        case 8: case 9: return Channel(n, LangChText(2));
        case 10: case 11: return Channel(n, LangChText(4));
        case 12: return ChannelFlag(n, changedBits);
        default: return Channel(n, LangStringOrEnglish("IDS_DIFF_OTHER"));
        }
    }
    switch (offset) {
    // These two bytes hold several settings as bits; the other offsets below are one setting each.
    case 0x3C0: case 0x3C7: return SettingsBit(offset, changedBits);
    case 0x3C1: return Settings(Label(IDC_SQUELCH_LABEL));
    case 0x3C2: return Settings(Label(IDC_SIDEKEY1_LABEL));
    case 0x3C3: return Settings(Label(IDC_TXTIMEOUT_LABEL));
    case 0x3C4: return Settings(Label(IDC_VOXLEVEL_LABEL));
    case 0x3C5: return Settings(Label(IDC_SIDEKEY2_LABEL));
    case 0x3C6: return Settings(Label(IDC_FMFREQ_LABEL));
    default: break;
    }
    // These ranges are checked after the channel records and the fixed settings, so the first
    // match in this order names the byte.
    if (offset >= CRadvexDoc::kDtmfOffset && offset < CRadvexDoc::kDtmfOffset + 5)
        return Settings(Label(IDC_DTMF_LABEL));
    if (offset >= CRadvexDoc::kIdentityOffset && offset < CRadvexDoc::kIdentityOffset + 8)
        return Settings(LangStringOrEnglish("IDS_DIFF_IDENTITY"));
    if (offset >= CRadvexDoc::kBandCodeOffset && offset < CRadvexDoc::kBandCodeOffset + 4)
        return Settings(Label(IDC_FREQ_RANGE_LABEL));
    return OtherMemory(offset);
}

std::vector<std::string> DescribeImageDifferences(const BYTE* expected, const BYTE* actual,
                                                  std::size_t size) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char changed = static_cast<unsigned char>(expected[i] ^ actual[i]);
        if (changed == 0) continue;
        // A byte of option bits may hold several items; name each changed bit.
        for (unsigned char bit = 1; bit != 0; bit = static_cast<unsigned char>(bit << 1)) {
            if (!(changed & bit)) continue;
            std::string name = DescribeImageOffset(i, bit);
            // One name per item is kept, so the four bytes of a frequency give a single entry.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    return names;
}

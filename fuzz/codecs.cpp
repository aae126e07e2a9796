// The text and byte encodings of the radio's fields: frequencies, signalling (CTCSS/DCS), the
// DTMF code and the band code of a band variant, from fuzz texts and fuzz field bytes.
//
// Checks: whatever text is stored becomes a well-formed field that formats to a text which
// stores the same bytes again; well-formed fields survive format then parse; a frequency the
// range check accepts is still inside the band once snapped and stored; a snapped frequency is
// a raster point that snaps to itself; band codes of eight hex digits read back as those digits.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "radio/BandCode.h"
#include "radio/DtmfCodec.h"
#include "radio/FreqCodec.h"
#include "radio/ToneCodec.h"

namespace {

using fuzz::Check;
using fuzz::Show;

// Prints each byte as two uppercase hex digits and a space for failure details. The 4-byte buffer
// holds those three characters and the zero.
std::string Hex(const BYTE* b, std::size_t n) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", b[i]);
        out += buf;
    }
    return out;
}

// True when both nibbles are decimal digits, as a BCD byte needs.
bool IsBcd(BYTE b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; }

// Reads four BCD bytes, least significant first, two digits each. Example: {0x25, 0x06, 0x00,
// 0x44} gives 44, 4400, 440006, then 44000625. Nibbles above 9 are still added, with no error.
std::int64_t FieldValue(const BYTE f[4]) {
    std::int64_t v = 0;
    for (int i = 3; i >= 0; --i) v = v * 100 + (f[i] >> 4) * 10 + (f[i] & 0x0F);
    return v;
}

void Frequencies(const std::string& text, const BYTE raw[4], const std::string& band) {
    BYTE field[4];
    EncodeFreq(field, text);
    const std::string shown = DecodeFreq(field);
    const std::string detail = Show(text) + " -> " + Hex(field, 4) + "-> " + Show(shown);
    if (text.empty()) {
        Check(IsFreqBlank(field) && shown.empty(), "empty text stores a blank field", detail);
    } else {
        // Any non-empty text, however malformed, must store eight decimal digits, not the blank
        // pattern.
        Check(!IsFreqBlank(field) && IsBcd(field[0]) && IsBcd(field[1]) && IsBcd(field[2]) &&
                  IsBcd(field[3]),
              "a stored frequency is eight BCD digits", detail);
        // The formatted text must parse to the number the BCD digits hold, so ParseFreqText and
        // FieldValue must count in the same unit.
        Check(ParseFreqText(shown) == FieldValue(field), "a stored frequency formats to its value",
              detail);
        BYTE again[4];
        EncodeFreq(again, shown);
        Check(std::memcmp(again, field, 4) == 0, "a formatted frequency stores the same bytes",
              detail + " / " + Hex(again, 4));
    }

    const std::int64_t parsed = ParseFreqText(text);
    // Only values fitting the eight BCD digits are snapped; a negative parse result is skipped.
    if (parsed >= 0 && parsed <= 99999999) {
        const std::int64_t snapped = SnapFreq(parsed);
        // A value passes as a multiple of either step, e.g. 1000 (of 500) or 1250 (of 625).
        Check(snapped % 500 == 0 || snapped % 625 == 0, "a snapped frequency is a raster point",
              detail + " snapped " + std::to_string(snapped));
        // Two one-sided checks bound the move to 750 either way without taking an absolute value.
        Check(snapped - parsed <= 750 && parsed - snapped <= 750,
              "snapping moves less than a raster step", detail + " snapped " + std::to_string(snapped));
        Check(SnapFreq(snapped) == snapped, "a raster point snaps to itself",
              detail + " snapped " + std::to_string(snapped));
    }

    // A band code with a minus sign in it reads as a negative edge, which no radio has; the
    // stored value can only be held at 0 there.
    const BandLimits limits = BandLimitsFromText(band);
    // A result of 0 from CheckFreqRange is taken as acceptance. Only then must the stored digits
    // fall inside the band's edges.
    if (!text.empty() && limits.lower >= 0 && CheckFreqRange(text, limits.lower, limits.upper) == 0) {
        const std::int64_t stored = FieldValue(field);
        Check(stored >= limits.lower && stored <= limits.upper,
              "a frequency the range check accepts is stored inside the band",
              detail + " band " + Show(band) + " " + std::to_string(limits.lower) + ".." +
                  std::to_string(limits.upper));
    }
    (void)FormatLimit(limits.lower);
    (void)FormatLimit(limits.upper);

    // Any field bytes format without fault; a stored raster point formats and parses back.
    const std::string rawText = DecodeFreq(raw);
    // Only well-formed raw fields already on the raster must round-trip; any other bytes need only
    // decode without a fault.
    if (!IsFreqBlank(raw) && IsBcd(raw[0]) && IsBcd(raw[1]) && IsBcd(raw[2]) && IsBcd(raw[3]) &&
        SnapFreq(FieldValue(raw)) == FieldValue(raw)) {
        BYTE again[4];
        EncodeFreq(again, rawText);
        Check(std::memcmp(again, raw, 4) == 0, "a stored field survives format then parse",
              Hex(raw, 4) + "-> " + Show(rawText) + " -> " + Hex(again, 4));
    }
}

// Recognises three forms. A high byte of 0xFF means off. A high byte below 0x80 makes the two
// bytes a BCD CTCSS tone in tenths, high byte first, from 56.0 to 260.0; e.g. {0x50, 0x08} gives
// 850, which is 85.0. Anything else is a DCS code whose three digits, hi's low nibble and lo's two
// nibbles, are each 0-7, with hi's 0x30 bits clear.
bool IsWellFormedTone(const BYTE f[2]) {
    const BYTE lo = f[0], hi = f[1];
    if (hi == 0xFF) return true;
    if (hi < 0x80) {
        if (!IsBcd(lo) || !IsBcd(hi)) return false;
        const int tenths = (hi >> 4) * 1000 + (hi & 0x0F) * 100 + (lo >> 4) * 10 + (lo & 0x0F);
        return tenths >= 560 && tenths <= 2600;
    }
    return (hi & 0x0F) <= 7 && (lo >> 4) <= 7 && (lo & 0x0F) <= 7 && (hi & 0x30) == 0;
}

void Tones(const std::string& text, const BYTE raw[2]) {
    BYTE field[2];
    EncodeTone(field, text);
    const std::string shown = DecodeTone(field, "OFF");
    const std::string detail = Show(text) + " -> " + Hex(field, 2) + "-> " + Show(shown);
    Check(IsWellFormedTone(field), "a stored tone is off, a tone in range or a DCS code", detail);
    if (text.empty()) Check(field[1] == 0xFF, "empty text stores off", detail);
    BYTE again[2];
    // The decoder names off "OFF", which is turned back into empty text so it stores off again.
    // For off only the high byte is compared.
    EncodeTone(again, shown == "OFF" ? std::string() : shown);
    Check(field[1] == 0xFF ? again[1] == 0xFF : std::memcmp(again, field, 2) == 0,
          "a formatted tone stores the same bytes", detail + " / " + Hex(again, 2));

    const std::string rawText = DecodeTone(raw, "OFF");
    // Any raw bytes, well-formed or not, must decode to at most eight characters.
    Check(rawText.size() <= 8, "a tone text is short", Hex(raw, 2) + Show(rawText));
    if (raw[1] != 0xFF && IsWellFormedTone(raw)) {
        EncodeTone(again, rawText);
        Check(std::memcmp(again, raw, 2) == 0, "a stored tone survives format then parse",
              Hex(raw, 2) + "-> " + Show(rawText) + " -> " + Hex(again, 2));
    }
}

void Dtmf(const std::string& text, const BYTE raw[5]) {
    BYTE code[5];
    DtmfTextToCode(text, code);
    const std::string shown = DtmfCodeToText(code);
    const std::string detail = Show(text) + " -> " + Hex(code, 5) + "-> " + Show(shown);
    bool ended = false;
    // Bytes 0-13 are symbols. The first byte above 13 ends the code, and every later byte must be
    // 0xFF.
    for (int i = 0; i < 5; ++i) {
        if (ended) Check(code[i] == 0xFF, "a DTMF code is 0xFF after its end", detail);
        else if (code[i] > 13) ended = true;
    }
    // Each shown symbol comes from one input character, so the text is no longer than five symbols
    // or than the input.
    Check(shown.size() <= 5 && shown.size() <= text.size(), "a DTMF code holds five symbols",
          detail);
    // The shown symbols must be the input's first characters uppercased, so a lowercase letter
    // stores the same symbol as its uppercase form.
    for (std::size_t i = 0; i < shown.size(); ++i)
        Check(std::toupper(static_cast<unsigned char>(text[i])) == shown[i],
              "a DTMF code formats to the start of its text", detail);
    BYTE again[5];
    DtmfTextToCode(shown, again);
    Check(std::memcmp(again, code, 5) == 0, "a formatted DTMF code stores the same bytes", detail);

    const std::string rawText = DtmfCodeToText(raw);
    DtmfTextToCode(rawText, again);
    // Raw bytes decode up to their end. Re-encoding must reproduce each decoded symbol and pad the
    // rest with 0xFF, whatever the raw tail held.
    for (std::size_t i = 0; i < 5; ++i) {
        if (i < rawText.size()) Check(again[i] == raw[i], "stored DTMF symbols survive", Hex(raw, 5));
        else Check(again[i] == 0xFF, "a DTMF code ends where its text ends", Hex(raw, 5));
    }
}

void Bands(const std::string& band) {
    const BandCode code = BandCodeFromText(band);
    const BandLimits limits = BandLimitsFromText(band);
    // With 100000 units per megahertz, the bounds are -99 to 999 megahertz.
    Check(limits.lower >= -99 * 100000 && limits.lower <= 999 * 100000 &&
              limits.upper >= -99 * 100000 && limits.upper <= 999 * 100000,
          "band edges are three digits of megahertz", Show(band));
    // Only a text whose first eight characters are all hex digits is checked; later characters are
    // ignored.
    bool hex = band.size() >= 8;
    for (std::size_t i = 0; hex && i < 8; ++i) hex = std::isxdigit(static_cast<unsigned char>(band[i]));
    if (hex) {
        char text[16];
        // The four code bytes printed as hex must equal those eight digits uppercased; e.g.
        // "00ff12ab" must give the bytes 00 FF 12 AB.
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", code[0], code[1], code[2], code[3]);
        for (std::size_t i = 0; i < 8; ++i)
            Check(text[i] == std::toupper(static_cast<unsigned char>(band[i])),
                  "a band code of hex digits reads back as those digits", Show(band) + " " + text);
    }
}

}  // namespace

// Splits the input into four texts of bounded length and up to 11 raw bytes. A short input leaves
// the rest of raw zero, and an exhausted provider yields empty texts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string freq = in.ConsumeRandomLengthString(40);
    const std::string tone = in.ConsumeRandomLengthString(16);
    const std::string dtmf = in.ConsumeRandomLengthString(10);
    const std::string band = in.ConsumeRandomLengthString(16);
    BYTE raw[11] = {};
    const auto bytes = in.ConsumeBytes<BYTE>(sizeof raw);
    if (!bytes.empty()) std::memcpy(raw, bytes.data(), bytes.size());

    Frequencies(freq, raw, band);
    // raw is shared: bytes 0-3 are the frequency field, 4-5 the tone and 6-10 the DTMF code.
    Tones(tone, raw + 4);
    Dtmf(dtmf, raw + 6);
    Bands(band);
    return 0;
}

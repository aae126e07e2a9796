/*
 * Checks that EncodeTone stores tone texts as a two-byte field and that DecodeTone reads fields
 * back as text, using the three signalling tables and the tone list built from them. The expected
 * bytes show the layout: a CTCSS tone is held as BCD tenths of a hertz, so 254.1 becomes lo 41 hi
 * 25. A DCS code keeps its last two digits in lo and its first digit in the low nibble of hi, with
 * hi bit 7 marking DCS and bit 6 marking inverted. The table tests also require every row to
 * survive storing and reading back unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "radio/ToneCodec.h"
#include "radio/ToneTable.h"
#include "res/BinData.h"

namespace {

using Field = std::array<BYTE, 2>;  // lo, hi

Field Encode(const std::string& text) {
    // Starting from bytes no case expects makes any byte that EncodeTone leaves unwritten fail the
    // comparison.
    Field f{0x12, 0x34};
    EncodeTone(f.data(), text);
    return f;
}

std::string Hex(const Field& f) {
    char text[16];
    // "lo XX hi XX" is 11 characters plus the NUL, so 16 is enough.
    std::snprintf(text, sizeof text, "lo %02X hi %02X", f[0], f[1]);
    return text;
}

TEST(ToneCodec, StoresTextsAsTheRadioHoldsThem) {
    struct Case {
        const char* text;
        Field field;
    } cases[] = {
        {"67", {0x70, 0x06}},
        {"67.0", {0x70, 0x06}},
        {"67.05", {0x70, 0x06}},  // further decimals dropped
        {"5", {0x60, 0x05}},      // held at 56.0 Hz
        {"300", {0x00, 0x26}},    // held at 260.0 Hz
        {"254.1", {0x41, 0x25}},
        {"100.0", {0x00, 0x10}},
        {"D754i", {0x54, 0xC7}},
        {"D754I", {0x54, 0xC7}},
        {"d023n", {0x23, 0x80}},
        {"D754X", {0x54, 0x87}},  // any other polarity letter is normal
        {"D23N", {0x23, 0x80}},   // malformed DCS texts all become D023N
        {"D089N", {0x23, 0x80}},
        {"D0234N", {0x23, 0x80}},
        {"D", {0x23, 0x80}},
        {"OFF", {0xFF, 0xFF}},
        {"", {0xFF, 0xFF}},
        {"     ", {0xFF, 0xFF}},  // the blank table row
        {"-67", {0xFF, 0xFF}},
    };
    // Comparing the Hex strings rather than the arrays puts both bytes in readable form in any
    // failure message.
    for (const auto& c : cases) EXPECT_EQ(Hex(Encode(c.text)), Hex(c.field)) << c.text;
}

TEST(ToneCodec, ReadsFieldsAsText) {
    struct Case {
        Field field;
        const char* text;
    } cases[] = {
        {{0x70, 0x06}, "67.0"},   {{0x41, 0x25}, "254.1"}, {{0x00, 0x10}, "100.0"},
        {{0xFF, 0xFF}, "OFF"},    {{0x00, 0xFF}, "OFF"},   // hi FF is off whatever lo holds
        {{0x23, 0x80}, "D023N"},  {{0x54, 0xC7}, "D754I"},
        {{0x23, 0x90}, "D023N"},  // bit 4 of hi is not a digit
        {{0x23, 0xB1}, "D123N"},  {{0x23, 0xF1}, "D123I"},
    };
    // The second argument is the text DecodeTone returns for an off field, so "OFF" here matches
    // the expected texts.
    for (const auto& c : cases) EXPECT_EQ(DecodeTone(c.field.data(), "OFF"), c.text) << Hex(c.field);
}

TEST(ToneCodec, OffIsRecognisedOnlyByItsFirstCharacter) {
    // A language whose off text began with a digit or D would store a tone or D023N.
    EXPECT_EQ(Hex(Encode("Aus")), "lo FF hi FF");
    // "Desactivado" begins with D and is parsed as a malformed DCS text, giving D023N.
    EXPECT_EQ(Hex(Encode("Desactivado")), "lo 23 hi 80");
    // Parsed as the number 0, which is held at the lowest tone of 56.0 Hz: lo 60 hi 05.
    EXPECT_EQ(Hex(Encode("0 (off)")), "lo 60 hi 05");
}

TEST(SignallingTables, RowsAreEightBytesOfNulPaddedText) {
    struct Case {
        UINT id;
        std::size_t rows;
    } cases[] = {{IDR_BINDATA_CTCSS, 56}, {IDR_BINDATA_DCS_NORMAL, 106},
                 {IDR_BINDATA_DCS_INVERTED, 106}};
    for (const auto& c : cases) {
        const auto bytes = LoadBinData(c.id);
        ASSERT_EQ(bytes.size(), c.rows * 8) << c.id;
        for (std::size_t r = 0; r < c.rows; ++r) {
            const auto* row = bytes.data() + 8 * r;
            const std::size_t len = strnlen(reinterpret_cast<const char*>(row), 8);
            // Every row holds at least four characters of text, and every byte after the text up
            // to the eighth must be NUL.
            EXPECT_GE(len, 4u);
            for (std::size_t i = len; i < 8; ++i) EXPECT_EQ(row[i], 0) << c.id << " row " << r;
        }
    }
    // An id with no table behind it gives an empty buffer rather than failing.
    EXPECT_TRUE(LoadBinData(137).empty());
}

TEST(SignallingTables, EveryRowStoresAndReadsBackAsItself) {
    for (UINT id : {IDR_BINDATA_CTCSS, IDR_BINDATA_DCS_NORMAL, IDR_BINDATA_DCS_INVERTED}) {
        for (const std::string& row : ToneTableRows(id)) {
            const Field f = Encode(row);
            // The blank row is not a tone, so it stores as off and would read back as "OFF", not
            // as itself.
            if (row == "     ")
                EXPECT_EQ(Hex(f), "lo FF hi FF");
            else
                EXPECT_EQ(DecodeTone(f.data(), "OFF"), row) << id;
        }
    }
}

TEST(SignallingTables, ToneListHasTheOffTextThenTheThreeTablesInOrder) {
    const auto list = ToneListEntries("Off");
    // 269 entries are the off text plus 56 CTCSS rows and 106 rows from each DCS table.
    ASSERT_EQ(list.size(), 269u);
    struct Case {
        std::size_t index;
        const char* text;
    } cases[] = {{0, "Off"},       {1, "56.0"},    {4, "67.0"},   {56, "260.0"},
                 {57, "D023N"},    {161, "D754N"}, {162, "     "}, {163, "D023I"},
                 {267, "D754I"},   {268, "     "}};
    for (const auto& c : cases) EXPECT_EQ(list[c.index], c.text) << c.index;
}

}  // namespace

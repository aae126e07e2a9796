#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "radio/FreqCodec.h"

namespace {

using Field = std::array<BYTE, 4>;

Field Encode(const std::string& text) {
    Field f{0x11, 0x22, 0x33, 0x44};
    EncodeFreq(f.data(), text);
    return f;
}

std::string Hex(const Field& f) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", f[0], f[1], f[2], f[3]);
    return text;
}

struct StoreCase {
    const char* typed;
    const char* shown;  // what the stored field reads back as
};

class FreqStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(FreqStore, SnapsToTheChannelRasterAndReadsBack) {
    const Field f = Encode(GetParam().typed);
    EXPECT_EQ(DecodeFreq(f.data()), GetParam().shown) << GetParam().typed << " -> " << Hex(f);
}

INSTANTIATE_TEST_SUITE_P(
    Raster, FreqStore,
    ::testing::Values(StoreCase{"145.5", "145.50000"}, StoreCase{"145", "145.00000"},
                      StoreCase{"145.51", "145.51000"},      // a 5 kHz point stays
                      StoreCase{"145.5062", "145.50625"},    // same kHz as the 6.25 kHz point
                      StoreCase{"145.507", "145.50625"},     // 6.25 kHz point nearer
                      StoreCase{"145.5056", "145.50500"},    // 5 kHz point nearer
                      StoreCase{"446.00937", "446.01000"},
                      StoreCase{"400.01375", "400.01500"},   // tie goes to the 5 kHz point
                      StoreCase{"400.0025", "400.00000"},    // 5 kHz tie goes down
                      StoreCase{"145.123456", "145.12500"},  // sixth decimal dropped first
                      StoreCase{"45", "45.00000"},
                      StoreCase{"145.52500", "145.52500"},
                      StoreCase{"abc", "00.00000"}));

TEST(FreqCodec, PacksEightBcdDigitsLeastSignificantByteFirst) {
    EXPECT_EQ(Hex(Encode("145.5")), "00 00 55 14");
    EXPECT_EQ(Hex(Encode("145.525")), "00 25 55 14");
    EXPECT_EQ(Hex(Encode("")), "FF FF FF FF");
}

TEST(FreqCodec, ReadingATextMovesThePointFiveDigitsAndTruncates) {
    struct Case {
        const char* text;
        std::int64_t tenHertz;
    } cases[] = {{"145.123456", 14512345}, {".5", 50000},  {"145", 14500000},
                 {" 145.1", 14510000},     {"abc", 0},     {"470.00001", 47000001}};
    for (const auto& c : cases) EXPECT_EQ(ParseFreqText(c.text), c.tenHertz) << c.text;
}

TEST(FreqCodec, DecodesTheFieldAsHexDigitsOfItsBytes) {
    struct Case {
        Field field;
        const char* text;
    } cases[] = {
        {{0x00, 0x25, 0x55, 0x14}, "145.52500"},
        {{0x00, 0x00, 0x50, 0x04}, "45.00000"},  // below 100 MHz: two digits before the point
        {{0x00, 0x00, 0x00, 0x99}, "990.00000"},  // 0x99 is the largest top byte that is not blank
        {{0x00, 0x00, 0x00, 0x9A}, ""},
        {{0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {{0x0B, 0xA0, 0x5C, 0x14}, "145.ca00b"},  // not BCD: shown as it stands
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeFreq(c.field.data()), c.text) << Hex(c.field);
}

TEST(FreqCodec, ValuesBeyondEightDigitsStayValidBcd) {
    // Out of any band, but a stored field must never hold bytes that are no frequency.
    EXPECT_EQ(Hex(Encode("-5")), "00 00 00 00");
    EXPECT_EQ(Hex(Encode("1000")), "99 99 99 99");
    EXPECT_EQ(Hex(Encode("99999999999999999999999")), "99 99 99 99");
    EXPECT_EQ(Hex(Encode("999.99999")), "99 99 99 99");
}

TEST(FreqCodec, CheckFreqRangeAgainstFourHundredToFourSeventy) {
    struct Case {
        const char* text;
        int result;
    } cases[] = {{"399.99999", -1}, {"470.00001", 1}, {"470", 0},       {"400", 0},
                 {"", 0},           {"abc", -1},      {"470.000009", 0}};  // decimals cut, not rounded
    for (const auto& c : cases)
        EXPECT_EQ(CheckFreqRange(c.text, 40000000, 47000000), c.result) << c.text;
}

TEST(FreqCodec, FormatLimitHasThreeDigitsAndFiveDecimals) {
    EXPECT_EQ(FormatLimit(10000000), "100.00000");
    EXPECT_EQ(FormatLimit(40000000), "400.00000");
    EXPECT_EQ(FormatLimit(5000000), "050.00000");
    EXPECT_EQ(FormatLimit(14552500), "145.52500");
}

}  // namespace

/*
 * Checks how a four-byte band code, stored at image offset 0x3D8, is parsed from text, turned into
 * band edges, and matched against the dataN entries of the ModelInfo settings section.
 * FindModelIndex picks the matching entry and UpdateBandLimits sets the document's edges from it;
 * OnNewDocument, ApplyModel and ChangeBand are checked for the code and limits they leave behind.
 * Frequencies are counts of 10 Hz, so 40000000 is 400 MHz. Each test gets its own ProgramFolder
 * holding the settings file.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "app/AppState.h"
#include "radio/BandCode.h"
#include "radio/RadvexDoc.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

using Code = std::array<BYTE, 4>;

// Reads the band code straight from the image; SetBandCode below writes it the same way, bypassing
// any document logic.
Code BandCodeOf(const CRadvexDoc& doc) {
    Code code;
    std::memcpy(code.data(), doc.GetImage() + 0x3D8, 4);
    return code;
}

void SetBandCode(CRadvexDoc& doc, const Code& code) {
    std::memcpy(doc.GetImage() + 0x3D8, code.data(), 4);
}

// Each pair of hex digits becomes one byte; a short text leaves the remaining bytes zero.
TEST(BandCode, EightHexDigitsInEitherCaseMakeFourBytes) {
    struct Case {
        const char* text;
        Code code;
    } cases[] = {
        {"00400047", {0x00, 0x40, 0x00, 0x47}},
        {"60134017", {0x60, 0x13, 0x40, 0x17}},
        {"0a4bFfcD", {0x0A, 0x4B, 0xFF, 0xCD}},
        {"0A4BfFCd", {0x0A, 0x4B, 0xFF, 0xCD}},
        {"00400047 UHF band", {0x00, 0x40, 0x00, 0x47}},  // text after eight digits ignored
        {"0040", {0x00, 0x40, 0x00, 0x00}},
    };
    for (const auto& c : cases) EXPECT_EQ(BandCodeFromText(c.text), c.code) << c.text;
}

// Trace for "60134017": digits three, four and one give "136", digits seven, eight and five give
// "174", so 136 and 174 MHz.
TEST(BandCode, EdgesAreReadFromDigitsThreeFourOneAndSevenEightFive) {
    struct Case {
        const char* text;
        std::int32_t lower, upper;
    } cases[] = {
        {"00400047", 40000000, 47000000},
        {"60134017", 13600000, 17400000},
        {"00450052", 45000000, 52000000},
        {"004x0047", 400000, 47000000},  // digits up to the first other character: "4x0" is 4
        {"00x00047", 0, 47000000},       // no digit first: 0
        {"0040", 40000000, 0},
    };
    for (const auto& c : cases) {
        const BandLimits limits = BandLimitsFromText(c.text);
        EXPECT_EQ(limits.lower, c.lower) << c.text;
        EXPECT_EQ(limits.upper, c.upper) << c.text;
    }
}

struct ScanCase {
    const char* name;
    std::string modelInfo;
    Code imageCode;
    int index;
    std::int32_t lower, upper;
};

class ModelScan : public ::testing::TestWithParam<ScanCase> {};

// Expected rules: the last matching entry wins, the scan stops at the first missing or empty key
// or after data15, no match gives entry 0, and with no entries the limits are 100 to 500 MHz.
TEST_P(ModelScan, FindsTheEntryAndItsLimits) {
    const ScanCase& c = GetParam();
    ProgramFolder folder(c.modelInfo);
    CRadvexDoc doc;
    SetBandCode(doc, c.imageCode);
    EXPECT_EQ(doc.FindModelIndex(), c.index);
    doc.UpdateBandLimits();
    EXPECT_EQ(doc.GetLowerLimit(), c.lower);
    EXPECT_EQ(doc.GetUpperLimit(), c.upper);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ModelScan,
    ::testing::Values(
        ScanCase{"match", testdata::kFourModels, {0x00, 0x45, 0x00, 0x52}, 3, 45000000, 52000000},
        ScanCase{"no match gives entry 0", testdata::kFourModels, {0xFF, 0xFF, 0xFF, 0xFF}, 0,
                 40000000, 47000000},
        ScanCase{"lower case", "data0=00400047\ndata1=0a4b0047\n", {0x0A, 0x4B, 0x00, 0x47}, 1,
                 400000, 47000000},
        ScanCase{"duplicates: the later", "data0=00400047\ndata1=00400047\ndata2=60134017\n",
                 {0x00, 0x40, 0x00, 0x47}, 1, 40000000, 47000000},
        ScanCase{"a gap stops the scan", "data0=00400047\ndata1=60134017\ndata3=00450052\n",
                 {0x00, 0x45, 0x00, 0x52}, 0, 40000000, 47000000},
        ScanCase{"an empty value stops the scan", "data0=00400047\ndata1=\ndata2=00450052\n",
                 {0x00, 0x45, 0x00, 0x52}, 0, 40000000, 47000000},
        ScanCase{"sixteen entries at most",
                 "data0=00400047\ndata1=00400047\ndata2=00400047\ndata3=00400047\n"
                 "data4=00400047\ndata5=00400047\ndata6=00400047\ndata7=00400047\n"
                 "data8=00400047\ndata9=00400047\ndata10=00400047\ndata11=00400047\n"
                 "data12=00400047\ndata13=00400047\ndata14=00400047\ndata15=00450052\n"
                 "data16=00400047\n",
                 {0x00, 0x40, 0x00, 0x47}, 14, 40000000, 47000000},
        ScanCase{"no entries: fallback", "", {0x00, 0x40, 0x00, 0x47}, 0, 10000000, 50000000}),
    [](const auto& info) {
        // GoogleTest names may hold only letters, digits and underscores, so every other character
        // becomes '_'.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct NewDocCase {
    const char* name;
    std::string modelInfo;
    bool withSection;
    Code code;
    std::int32_t lower, upper;
};

class NewDocumentBand : public ::testing::TestWithParam<NewDocCase> {};

// With entry two present its code is written into the cleared image; otherwise the code stays
// 0xFF, which matches no entry, so the limits come from entry 0 or, with no section, from the 100
// to 500 MHz fallback.
TEST_P(NewDocumentBand, TakesEntryTwoOrKeepsTheClearedCode) {
    const NewDocCase& c = GetParam();
    ProgramFolder folder(c.modelInfo, c.withSection);
    CRadvexDoc doc;
    // Set so OnNewDocument clears without asking the clear-all question.
    SkipClearFlag() = true;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(BandCodeOf(doc), c.code);
    EXPECT_EQ(doc.GetLowerLimit(), c.lower);
    EXPECT_EQ(doc.GetUpperLimit(), c.upper);
    EXPECT_EQ(doc.GetSquelchLevel(), 3);  // the defaults are loaded in every case
}

INSTANTIATE_TEST_SUITE_P(
    Variants, NewDocumentBand,
    ::testing::Values(
        NewDocCase{"entry_two", testdata::kFourModels, true, {0x00, 0x40, 0x00, 0x48}, 40000000,
                   48000000},
        NewDocCase{"no_section", "", false, {0xFF, 0xFF, 0xFF, 0xFF}, 10000000, 50000000},
        NewDocCase{"entry_two_missing", "data0=00400047\ndata1=60134017\n", true,
                   {0xFF, 0xFF, 0xFF, 0xFF}, 40000000, 47000000}),
    [](const auto& info) { return std::string(info.param.name); });

// Changing the file between calls changes the answer, so no entry list is kept from an earlier
// read.
TEST(ModelInfo, SettingsFileIsReadAfreshOnEveryCall) {
    ProgramFolder folder;
    CRadvexDoc doc;
    SetBandCode(doc, {0x00, 0x45, 0x00, 0x52});
    EXPECT_EQ(doc.FindModelIndex(), 3);
    // The only entry is now 00450052, which matches the code at index 0.
    folder.Write("setting.ini", "[ModelInfo]\ndata0=00450052\n");
    EXPECT_EQ(doc.FindModelIndex(), 0);
}

// Entry 9 does not exist, so the code set here stays and the limits come from it (136 MHz for
// 60134017); the timeout of 6 shows the defaults were written.
TEST(ModelInfo, ApplyModelOfAMissingEntryKeepsTheBandCodeButLoadsDefaults) {
    ProgramFolder folder;
    CRadvexDoc doc;
    doc.DeleteContents();
    SetBandCode(doc, {0x60, 0x13, 0x40, 0x17});
    doc.ApplyModel(9);
    EXPECT_EQ(BandCodeOf(doc), (Code{0x60, 0x13, 0x40, 0x17}));
    EXPECT_EQ(doc.GetLowerLimit(), 13600000);
    EXPECT_EQ(doc.GetTxTimeout(), 6);
}

// ChangeBand(1) is expected to refill the whole image, including bytes past the settings area,
// write entry 1's code and the defaults, mark the document modified and update each view once,
// without showing any message box.
TEST(ModelInfo, BandChangeClearsTheChannelsLoadsDefaultsAndMarksModified) {
    ProgramFolder folder;
    FakeDesktop desktop;
    CRadvexDoc doc;
    SkipClearFlag() = true;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetFreqText(1, true, "446.1");
    doc.SetSquelchLevel(8);
    doc.GetImage()[0x500] = 0x12;  // outside the radio area: cleared too
    struct View : DocumentView {
        int updates = 0;
        void OnUpdate(DocumentView*, LPARAM) override { ++updates; }
    } view;
    doc.AddView(&view);

    doc.ChangeBand(1);

    EXPECT_TRUE(doc.IsChannelEmpty(1));
    EXPECT_EQ(doc.GetSquelchLevel(), 3);
    EXPECT_EQ(doc.GetImage()[0x500], 0xFF);
    EXPECT_EQ(doc.FindModelIndex(), 1);
    EXPECT_EQ(doc.GetUpperLimit(), 17400000);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.updates, 1);
    EXPECT_TRUE(desktop.boxes.empty());  // the question is the settings panel's
    doc.RemoveView(&view);
}

}  // namespace

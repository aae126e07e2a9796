/*
 * Checks how a document's 16 channel records are turned into text and back. Channels can be
 * written as CSV or as tab-separated clipboard text, read back into a ChannelTableRead of records,
 * warnings, errors and left-over lines, and then applied to the document. Each test starts from a
 * new document whose band spans 400 to 480 MHz. FillVariety fills the image with known channels
 * and random bytes, so comparing whole images catches any byte an import touches outside the
 * channel fields. A read is made first and applied after; a read with any error holds no records
 * and ApplyChannelTable refuses it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "radio/ChannelTable.h"
#include "radio/ChannelText.h"
#include "radio/RadvexDoc.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

// Headings in the order the export writes them, ending in CR LF; tests append data rows to it to
// build whole files.
const std::string kHeader =
    "Channel,RX Freq,RX CTC/DCS,TX Freq,TX CTC/DCS,Scan Add,W/N,Power,Busy Lock,Scrambler,"
    "Compander\r\n";

// Gives DescribeTableMessage the English format texts, so the expected message strings here are
// English.
std::string Formats(const std::string& key) { return EnglishTableFormat(key); }

class ChannelTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkipClearFlag() = true;
        ASSERT_TRUE(doc.OnNewDocument());  // band 400-480 MHz
    }

    // One channel's texts as a user would type them; bits holds the option bits in heading order,
    // Scan Add through Compander.
    struct Channel {
        int n;
        const char* rx;
        const char* rxTone;
        const char* tx;
        const char* txTone;
        int bits[6];  // columns 5-10
    };
    // Writes the receive frequency and tone texts, then the transmit ones, then each option bit,
    // column 5 taking bits[0] and column 10 bits[5].
    void Set(const Channel& c) {
        doc.SetFreqText(c.n, true, c.rx);
        doc.SetToneText(c.n, true, c.rxTone);
        doc.SetFreqText(c.n, false, c.tx);
        doc.SetToneText(c.n, false, c.txTone);
        for (int col = 5; col <= 10; ++col) SetOptionBit(doc, c.n, col, c.bits[col - 5]);
    }
    // Channels of every kind the table can make, and noise in every byte no channel field
    // names, which no import may touch.
    void FillVariety() {
        // A fixed seed makes the noise, and so every expected image, the same on each run.
        std::mt19937 rng(7);
        BYTE band[4];
        // Randomising could change the band code and with it the limits Import checks against;
        // saving and restoring its four bytes keeps the band at 400 to 480 MHz.
        std::memcpy(band, doc.GetImage() + CRadvexDoc::kBandCodeOffset, 4);
        // Channel n's record is bytes 16*n to 16*n+15, so channels 1 to 16 cover bytes 16 to 271;
        // every byte before 16 or from 272 on gets noise.
        for (std::size_t i = 0; i < CRadvexDoc::kImageSize; ++i)
            if (i < 16 || i >= 16 * 17) doc.GetImage()[i] = BYTE(rng());
        std::memcpy(doc.GetImage() + CRadvexDoc::kBandCodeOffset, band, 4);
        // Bytes 13 to 15 of each record belong to no table column; noise there shows whether an
        // import keeps them.
        for (int n = 1; n <= 16; ++n)
            for (int b = 13; b < 16; ++b) doc.GetImage()[16 * n + b] = BYTE(rng());
        // Cases: equal receive and transmit with CTCSS; the band's lowest frequency with DCS codes
        // of both suffixes and a split; the highest frequency with no tone and no transmit side; a
        // receive tone only; DCS receive with CTCSS transmit. Channel 4 and channels 6 to 15 keep
        // the new document's fields, which for channel 4 export as an empty row.
        Set({1, "446.00625", "67.0", "446.00625", "67.0", {0, 0, 1, 1, 1, 1}});
        Set({2, "400.00000", "D023N", "410.12500", "D754I", {1, 1, 0, 0, 0, 0}});
        Set({3, "480.00000", "", "", "", {0, 1, 1, 0, 1, 0}});
        Set({5, "435.50000", "254.1", "435.50000", "", {1, 0, 0, 1, 0, 1}});
        Set({16, "462.56250", "D754N", "467.56250", "100.0", {0, 0, 0, 0, 0, 0}});
    }
    // Copy of all kImageSize bytes, so tests can compare whole images before and after.
    std::vector<BYTE> Image() const {
        return {doc.GetImage(), doc.GetImage() + CRadvexDoc::kImageSize};
    }
    static std::vector<int> AllChannels() {
        std::vector<int> all;
        for (int n = 1; n <= 16; ++n) all.push_back(n);
        return all;
    }
    // Reads CSV text and checks frequencies against the document's current band limits.
    ChannelTableRead Import(const std::string& csv) {
        return ReadChannelCsv(doc, csv, doc.GetLowerLimit(), doc.GetUpperLimit());
    }

    // Declared before doc, so both are built before it and destroyed after it.
    ProgramFolder folder;
    FakeDesktop desktop;
    CRadvexDoc doc;
};

// Row 4 is an empty channel: only its number, then ten empty fields. Row 3 writes its empty
// receive tone as Off, while its empty transmit side leaves three empty fields. The option texts
// depend on the column: channel 1's bits 0,0,1,1,1,1 give Yes, Wide, High, No, No, No.
TEST_F(ChannelTableTest, ExportWritesTheEnglishTextsOfEveryChannel) {
    FillVariety();
    const std::string csv = WriteChannelTable(doc, {1, 2, 3, 4, 5}, kCsvSeparator);
    EXPECT_EQ(csv, kHeader +
                       "1,446.00625,67.0,446.00625,67.0,Yes,Wide,High,No,No,No\r\n"
                       "2,400.00000,D023N,410.12500,D754I,No,Narrow,Low,Yes,Yes,Yes\r\n"
                       "3,480.00000,Off,,,Yes,Narrow,High,Yes,No,Yes\r\n"
                       "4,,,,,,,,,,\r\n"
                       "5,435.50000,254.1,435.50000,Off,No,Wide,Low,No,Yes,No\r\n");
}

TEST_F(ChannelTableTest, ExportThenImportGivesBackTheSameBytes) {
    FillVariety();
    const std::vector<BYTE> before = Image();
    const std::string csv = WriteChannelTable(doc, AllChannels(), kCsvSeparator);
    // Take everything apart: empty every channel and change those that stay empty.
    for (int n = 1; n <= 16; ++n) ClearChannel(doc, n);
    // Guards the test: if clearing changed nothing, the later equality would prove nothing.
    ASSERT_NE(Image(), before);

    const ChannelTableRead read = Import(csv);
    ASSERT_TRUE(read.Ok()) << DescribeTableMessage(read.errors[0], &Formats);
    // Every frequency here is on the raster, so no value is stored differently from its text.
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_TRUE(ApplyChannelTable(doc, read));
    // Equal bytes everywhere means the import restored each channel's fields and touched nothing
    // else.
    EXPECT_EQ(Image(), before);

    // And the clipboard's tab-separated form, pasted back at channel 1.
    for (int n = 1; n <= 16; ++n) ClearChannel(doc, n);
    // doc has just been cleared, so the clipboard text is written from a separate document holding
    // the saved bytes.
    const std::string copied = [&] {
        CRadvexDoc source;
        std::memcpy(source.GetImage(), before.data(), before.size());
        return WriteChannelTable(source, AllChannels(), kClipboardSeparator);
    }();
    // The paste starts at row 1, so the copied channels 1 to 16 land on their own rows.
    const ChannelTableRead clip = ReadChannelClipboard(doc, copied, 1);
    ASSERT_TRUE(clip.Ok());
    EXPECT_TRUE(ApplyChannelTable(doc, clip));
    EXPECT_EQ(Image(), before);
}

TEST_F(ChannelTableTest, RowsForChannelsNotListedAreLeftAlone) {
    FillVariety();
    const std::vector<BYTE> before = Image();
    const ChannelTableRead read =
        Import(kHeader + "4,440.1,88.5,440.1,88.5,Yes,Wide,High,No,No,No\r\n");
    ASSERT_TRUE(read.Ok());
    ASSERT_TRUE(ApplyChannelTable(doc, read));
    std::vector<BYTE> after = Image();
    // Channel 4's bytes 0 to 12 hold the fields the row sets; copying them from before lets the
    // comparison check every other byte, including its bytes 13 to 15.
    for (int i = 0; i < 16; ++i)
        if (i < 13) after[16 * 4 + i] = before[16 * 4 + std::size_t(i)];
    EXPECT_EQ(after, before);
    // 440.1 is written back with five decimals.
    EXPECT_EQ(doc.GetFreqText(4, true), "440.10000");
    EXPECT_EQ(doc.GetToneText(4, false), "88.5");
}

// The headings come in another order, lines end in LF only, and a trailing comma adds an
// empty-named column on each line. The texts read back keep ChannelTexts' fixed order, and d023n
// is stored as D023N.
TEST_F(ChannelTableTest, ColumnsMayComeInAnyOrderAndAnUnnamedColumnIsIgnored) {
    const ChannelTableRead read =
        Import("W/N,Channel,RX Freq,TX Freq,RX CTC/DCS,TX CTC/DCS,Power,Scan Add,Busy Lock,"
               "Scrambler,Compander,\n"
               "Narrow,4,440.1,441.1,d023n,Off,Low,No,Yes,No,Yes,\n");
    ASSERT_TRUE(read.Ok()) << DescribeTableMessage(read.errors[0], &Formats);
    ApplyChannelTable(doc, read);
    EXPECT_EQ(ChannelTexts(doc, 4, &EnglishText),
              (std::array<std::string, 10>{"440.10000", "D023N", "441.10000", "Off", "No",
                                           "Narrow", "Low", "Yes", "No", "Yes"}));
}

// Chinese headings map to the same columns; the expected texts show 关 read as Off, 否 as No, 是 as
// Yes, 窄 as Narrow and 低 as Low.
TEST_F(ChannelTableTest, ChineseHeadingsAndValuesAreRead) {
    const ChannelTableRead read = Import(
        "信道,接收频率,接收亚音,发射频率,发射亚音,扫描添加,宽窄带,功率,繁忙锁定,扰频,压扩\n"
        "7,430.025,关,431.025,D023I,否,窄,低,是,否,是\n");
    ASSERT_TRUE(read.Ok()) << DescribeTableMessage(read.errors[0], &Formats);
    ApplyChannelTable(doc, read);
    EXPECT_EQ(ChannelTexts(doc, 7, &EnglishText),
              (std::array<std::string, 10>{"430.02500", "Off", "431.02500", "D023I", "No", "Narrow",
                                           "Low", "Yes", "No", "Yes"}));
}

TEST_F(ChannelTableTest, AnEmptyReceiveFrequencyEmptiesTheChannelAsTheTableDoes) {
    FillVariety();
    const ChannelTableRead read = Import(kHeader + "2,,,,,,,,,,\n");
    ASSERT_TRUE(read.Ok());
    ApplyChannelTable(doc, read);
    EXPECT_TRUE(doc.IsChannelEmpty(2));
    // With no receive frequency the transmit frequency is emptied too, whatever channel 2 held
    // before.
    EXPECT_EQ(doc.GetFreqText(2, false), "");
    // The document's own text for no tone is OFF, unlike the table's Off.
    EXPECT_EQ(doc.GetToneText(2, true), "OFF");
    // Mask 0x7D selects bits 0 and 2 to 6; of those, the defaults set 0, 3, 5 and 6 and clear 2
    // and 4.
    EXPECT_EQ(doc.GetImage()[16 * 2 + 12] & 0x7D, 0x69);  // option defaults, bits 1 and 7 kept
}

TEST_F(ChannelTableTest, AFrequencyOffTheRasterIsStoredAsTheEditorStoresItWithAWarning) {
    // An off-raster value is a warning, not an error: the read stays Ok, and the applied value is
    // the one the warning names.
    const ChannelTableRead read =
        Import(kHeader + "1,446.00937,,446.00625,,Yes,Wide,High,No,No,No\n");
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(DescribeTableMessage(read.warnings[0], &Formats),
              "Line 2, column 2 (RX Freq): 446.00937 is stored as 446.01000");
    ApplyChannelTable(doc, read);
    EXPECT_EQ(doc.GetFreqText(1, true), "446.01000");
}

struct BadCsv {
    const char* name;
    std::string text;
    int line;
    int column;
    TableIssue issue;
};

class ChannelTableErrorTest : public ChannelTableTest,
                              public ::testing::WithParamInterface<BadCsv> {};

// A valid row for channel 1, used to put good lines before a bad one.
const std::string kGood = "1,446.00625,67.0,446.00625,67.0,Yes,Wide,High,No,No,No\n";

INSTANTIATE_TEST_SUITE_P(
    Import, ChannelTableErrorTest,
    ::testing::Values(
        BadCsv{"UnknownColumn", "Channel,RX Freq,Colour\n", 1, 3, TableIssue::UnknownColumn},
        BadCsv{"MissingColumn",
               "Channel,RX Freq,RX CTC/DCS,TX Freq,TX CTC/DCS,Scan Add,W/N,Busy Lock,"
               "Scrambler,Compander\n",
               1, 0, TableIssue::MissingColumn},
        BadCsv{"DuplicateColumn", "Channel,Channel\n", 1, 2, TableIssue::DuplicateColumn},
        BadCsv{"NoHeader", "\n\n", 1, 0, TableIssue::NoHeader},
        BadCsv{"BadNumber", kHeader + "1,44x.5,67.0,446,67.0,Yes,Wide,High,No,No,No\n", 2, 2,
               TableIssue::BadNumber},
        BadCsv{"TwoPoints", kHeader + "1,446.0.1,,446,,Yes,Wide,High,No,No,No\n", 2, 2,
               TableIssue::BadNumber},
        BadCsv{"ToneNotInList", kHeader + "1,446,67.1,446,67.0,Yes,Wide,High,No,No,No\n", 2, 3,
               TableIssue::BadTone},
        BadCsv{"DcsNotInList", kHeader + "1,446,67.0,446,D024N,Yes,Wide,High,No,No,No\n", 2, 5,
               TableIssue::BadTone},
        BadCsv{"AboveTheBand", kHeader + "1,446,,480.00001,,Yes,Wide,High,No,No,No\n", 2, 4,
               TableIssue::OutsideBand},
        BadCsv{"BelowTheBand", kHeader + "1,399.99,,446,,Yes,Wide,High,No,No,No\n", 2, 2,
               TableIssue::OutsideBand},
        BadCsv{"DuplicateChannel", kHeader + kGood + kGood, 3, 1, TableIssue::DuplicateChannel},
        BadCsv{"ChannelSeventeen", kHeader + "17,446,,446,,Yes,Wide,High,No,No,No\n", 2, 1,
               TableIssue::BadChannel},
        BadCsv{"ChannelZero", kHeader + "0,446,,446,,Yes,Wide,High,No,No,No\n", 2, 1,
               TableIssue::BadChannel},
        BadCsv{"ChannelNotANumber", kHeader + "one,446,,446,,Yes,Wide,High,No,No,No\n", 2, 1,
               TableIssue::BadChannel},
        BadCsv{"OptionValue", kHeader + "1,446,,446,,Yes,Medium,High,No,No,No\n", 2, 7,
               TableIssue::BadValue},
        BadCsv{"FieldCount", kHeader + "1,446,,446\n", 2, 0, TableIssue::FieldCount},
        BadCsv{"UnclosedQuote", kHeader + kGood + "2,\"446,,446,,Yes,Wide,High,No,No,No\n", 3, 0,
               TableIssue::UnclosedQuote}),
    [](const ::testing::TestParamInfo<BadCsv>& info) { return std::string(info.param.name); });

TEST_P(ChannelTableErrorTest, IsReportedWithItsLineAndColumnAndChangesNothing) {
    FillVariety();
    const std::vector<BYTE> before = Image();
    // A good line first: nothing of it may be applied either.
    const ChannelTableRead read = Import(GetParam().text);
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.errors[0].line, GetParam().line);
    EXPECT_EQ(read.errors[0].column, GetParam().column);
    EXPECT_EQ(read.errors[0].issue, GetParam().issue);
    // A failed read keeps no records, not even those of valid lines, so nothing of the file can be
    // applied.
    EXPECT_TRUE(read.records.empty());
    // ApplyChannelTable refuses a read with errors and returns false without touching the image.
    EXPECT_FALSE(ApplyChannelTable(doc, read));
    EXPECT_EQ(Image(), before);
}

TEST_F(ChannelTableTest, EveryErrorOfAFileIsListed) {
    // Reading goes on after an error: the out-of-band 520, the unlisted tone 60.1 and the option
    // value Huge give three errors in file order. The band in the message is printed with five
    // decimals.
    const ChannelTableRead read = Import(kHeader + "1,520,,446,,Yes,Wide,High,No,No,No\n" +
                                         "2,446,60.1,446,,Yes,Wide,Huge,No,No,No\n");
    ASSERT_EQ(read.errors.size(), 3u);
    EXPECT_EQ(DescribeTableMessage(read.errors[0], &Formats),
              "Line 2, column 2 (RX Freq): 520 is outside the band 400.00000 - 480.00000 MHz");
    EXPECT_EQ(read.errors[1].line, 3);
    EXPECT_EQ(read.errors[1].issue, TableIssue::BadTone);
    EXPECT_EQ(read.errors[2].issue, TableIssue::BadValue);
}

TEST_F(ChannelTableTest, QuotedFieldsByteOrderMarkAndLineEndsFollowTheStandard) {
    std::vector<TableRecord> records;
    ASSERT_TRUE(
        SplitTable("\xEF\xBB\xBF"
                   "a,\"b,c\",\"say \"\"hi\"\"\"\r\n"
                   "\"two\nlines\",,x\n"
                   "last",
                   ',', records, nullptr));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"two\nlines", "", "x"}));
    EXPECT_EQ(records[2].line, 4);
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"last"}));
}

TEST_F(ChannelTableTest, PasteAtRowFifteenWritesAsManyChannelsAsFit) {
    FillVariety();
    const std::vector<BYTE> before = Image();
    const std::string copied = WriteChannelTable(doc, {1, 2, 5}, kClipboardSeparator);
    // Pasting at row 15 leaves room for two of the three rows; the third goes to leftOver with its
    // line and channel text instead of being an error.
    const ChannelTableRead read = ReadChannelClipboard(doc, copied, 15);
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read.records.size(), 2u);
    // The third line (channel 5 of the copy, line 4 of the text after the header) has no row.
    ASSERT_EQ(read.leftOver.size(), 1u);
    EXPECT_EQ(read.leftOver[0].line, 4);
    EXPECT_EQ(read.leftOver[0].channel, "5");
    ApplyChannelTable(doc, read);
    // Pasted rows take the copied channels' field texts, not their channel numbers.
    EXPECT_EQ(ChannelTexts(doc, 15, &EnglishText), ChannelTexts(doc, 1, &EnglishText));
    EXPECT_EQ(ChannelTexts(doc, 16, &EnglishText), ChannelTexts(doc, 2, &EnglishText));
    // The bytes no field names stay those of the target channels.
    for (int n : {15, 16})
        for (int b = 13; b < 16; ++b) EXPECT_EQ(doc.GetImage()[16 * n + b], before[16 * n + b]);
}

TEST_F(ChannelTableTest, PastedSpreadsheetBlocksNeedNoHeaderNorChannelColumn) {
    const struct {
        const char* name;
        std::string text;
    } kBlocks[] = {
        {"with channel column", "9\t446.1\t\t446.1\t\tYes\tWide\tHigh\tNo\tNo\tNo\r\n"},
        {"values only", "446.1\t\t446.1\t\tYes\tWide\tHigh\tNo\tNo\tNo\n"},
    };
    for (const auto& block : kBlocks) {
        SCOPED_TRACE(block.name);
        const ChannelTableRead read = ReadChannelClipboard(doc, block.text, 3);
        ASSERT_TRUE(read.Ok()) << DescribeTableMessage(read.errors[0], &Formats);
        ASSERT_EQ(read.records.size(), 1u);
        // With or without a leading channel number, the block lands on the row pasted at; the 9
        // does not choose the row.
        EXPECT_EQ(read.records[0].first, 3);
        EXPECT_TRUE(read.leftOver.empty());
    }
    // Below the last channel: a block without a channel column is known by its lines.
    const ChannelTableRead read = ReadChannelClipboard(doc, kBlocks[1].text + kBlocks[1].text, 16);
    ASSERT_EQ(read.leftOver.size(), 1u);
    EXPECT_EQ(read.leftOver[0].line, 2);
    EXPECT_EQ(read.leftOver[0].channel, "");
}

TEST_F(ChannelTableTest, APasteWithAValueOutsideTheBandChangesNothing) {
    const std::vector<BYTE> before = Image();
    const ChannelTableRead read =
        ReadChannelClipboard(doc,
                             "446.1\t\t446.1\t\tYes\tWide\tHigh\tNo\tNo\tNo\n"
                             "150.1\t\t150.1\t\tYes\tWide\tHigh\tNo\tNo\tNo\n",
                             1);
    ASSERT_EQ(read.errors.size(), 2u);
    EXPECT_EQ(read.errors[0].line, 2);
    EXPECT_EQ(read.errors[1].column, 3);
    EXPECT_FALSE(ApplyChannelTable(doc, read));
    EXPECT_EQ(Image(), before);
}

// A spreadsheet's number formats write a tone as 67, 67.0 or 67.00: each is the listed 67.0
// tone, read the same from a CSV file and from the clipboard. Any other number is no tone.
TEST_F(ChannelTableTest, ATonePassesWhenItEqualsAListedToneAsANumber) {
    // The refused cases show that a sign, an exponent, a space, a point without digits on one side
    // and a second point are not read as a number. A leading zero is accepted, as is a lower-case
    // DCS code.
    const struct {
        const char* written;
        const char* stored;  // empty: refused
    } kCases[] = {
        {"67", "67.0"},     {"67.0", "67.0"},    {"67.00", "67.0"},   {"67.000", "67.0"},
        {"067.0", "67.0"},  {"100.00", "100.0"}, {"254.10", "254.1"}, {"d754i", "D754I"},
        {"D023N", "D023N"}, {"67.01", ""},       {"67.05", ""},       {"67.0.0", ""},
        {"67.", ""},        {".0", ""},          {"67.1", ""},        {"254.15", ""},
        {"6 7", ""},        {"+67", ""},         {"1e2", ""},         {"D754", ""},
        {"D0230N", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(ListedToneText(c.written), c.stored);
        // A values-only paste line with the case's text as both the receive and the transmit tone.
        const std::string line = std::string("446.1\t") + c.written + "\t446.1\t" + c.written +
                                 "\tYes\tWide\tHigh\tNo\tNo\tNo\n";
        const ChannelTableRead pasted = ReadChannelClipboard(doc, line, 4);
        const ChannelTableRead imported = Import(kHeader + "4,446.1," + c.written + ",446.1," +
                                                 c.written + ",Yes,Wide,High,No,No,No\r\n");
        // The fields of the two tones: the CSV line starts with its channel.
        const struct {
            const ChannelTableRead& read;
            std::vector<int> toneFields;
        } kReads[] = {{pasted, {2, 4}}, {imported, {3, 5}}};
        for (const auto& r : kReads) {
            std::vector<int> refused;
            for (const TableMessage& m : r.read.errors) {
                EXPECT_EQ(m.issue, TableIssue::BadTone);
                refused.push_back(m.column);
            }
            // A refused tone must give exactly one BadTone error per tone field and nothing else;
            // an accepted one gives no error at all.
            EXPECT_EQ(refused, *c.stored ? std::vector<int>{} : r.toneFields);
        }
        if (!*c.stored) continue;
        ASSERT_TRUE(pasted.Ok()) << DescribeTableMessage(pasted.errors[0], &Formats);
        // A new document for each case, so its stored tones come from this paste alone; the
        // imported read is only checked for errors, never applied.
        CRadvexDoc copy;
        SkipClearFlag() = true;
        ASSERT_TRUE(copy.OnNewDocument());
        ASSERT_TRUE(ApplyChannelTable(copy, pasted));
        // The document keeps the listed form: 067.0 is stored as 67.0 and d754i as D754I.
        EXPECT_EQ(copy.GetToneText(4, true), c.stored);
        EXPECT_EQ(copy.GetToneText(4, false), c.stored);
    }
}

}  // namespace

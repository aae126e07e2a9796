/*
 * Checks CRadvexDoc's memory image of the radio: what a new document holds, how each accessor maps
 * onto bytes and bits, and how the clear question, File New and reloading drive views and flags.
 * The fixture gives every test a fresh ProgramFolder, a scripted FakeDesktop and a document;
 * NewDocument sets the skip flag so OnNewDocument clears without asking. Channel n (1 to 16)
 * occupies the 16 bytes at 16*n: two four-byte frequency fields, tone fields up to byte 11 and
 * option bits in byte 12. Settings live at 0x3C0 to 0x3C7, the DTMF code at 0x3C8, an identity
 * record at 0x3D0 and the band code at 0x3D8.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "app/AppState.h"
#include "radio/RadvexDoc.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

// Keeps every OnUpdate call with its sender and hint so a test can count broadcasts and check
// their arguments.
class RecordingView : public DocumentView {
public:
    struct Call {
        DocumentView* sender;
        LPARAM hint;
    };
    std::vector<Call> calls;
    void OnUpdate(DocumentView* sender, LPARAM hint) override { calls.push_back({sender, hint}); }
};

class RadvexDocTest : public ::testing::Test {
protected:
    void NewDocument() {
        // Without this flag OnNewDocument asks the clear-all question on the FakeDesktop.
        SkipClearFlag() = true;
        ASSERT_TRUE(doc.OnNewDocument());
    }
    std::vector<BYTE> Image() const {
        return {doc.GetImage(), doc.GetImage() + CRadvexDoc::kImageSize};
    }
    // A fixed seed gives the same mixed bytes on every run; each generator output is cut to its
    // low byte.
    void FillRandom(unsigned seed) {
        std::mt19937 rng(seed);
        for (std::size_t i = 0; i < CRadvexDoc::kImageSize; ++i)
            doc.GetImage()[i] = static_cast<BYTE>(rng());
    }

    // Members are built in this order, so the document is built after the folder and desktop and
    // destroyed before them.
    ProgramFolder folder;
    FakeDesktop desktop;
    CRadvexDoc doc;
};

// Random content first proves that a new document overwrites every byte rather than relying on a
// blank image.
TEST_F(RadvexDocTest, NewDocumentIsTheClearedImageWithTheFactoryDefaultsOfEntryTwo) {
    FillRandom(1);
    NewDocument();

    std::vector<BYTE> expected(CRadvexDoc::kImageSize, 0xFF);
    // 0xEB leaves narrow (bit 2) and option 5 (bit 4) clear and the other option bits set.
    for (int n = 1; n <= 16; ++n) expected[16 * n + 12] = 0xEB;  // bits 1 and 7 keep the fill
    // Defaults: beep off and battery save on in 0x3C0, squelch 3, time limit 6, FM index 0, and in
    // 0x3C7 only voice announcement on among bits 0 to 5.
    const BYTE settings[] = {0xFE, 0x03, 0x00, 0x06, 0x00, 0x00, 0x00, 0xC4};
    std::copy(std::begin(settings), std::end(settings), expected.begin() + 0x3C0);
    const BYTE identity[] = {0x00, 0x00, 0xF4, 0x30, 0x35, 0x31, 0x37, 0x51};
    std::copy(std::begin(identity), std::end(identity), expected.begin() + 0x3D0);
    const BYTE band[] = {0x00, 0x40, 0x00, 0x48};  // data2=00400048
    std::copy(std::begin(band), std::end(band), expected.begin() + 0x3D8);
    EXPECT_EQ(Image(), expected);

    EXPECT_EQ(std::memcmp(doc.GetHeader(), "QM-7150 Radio Program data v1.12", 32), 0);
    EXPECT_EQ(doc.GetLowerLimit(), 40000000);
    EXPECT_EQ(doc.GetUpperLimit(), 48000000);
    for (int n = 1; n <= 16; ++n) {
        EXPECT_TRUE(doc.IsChannelEmpty(n));
        EXPECT_TRUE(doc.IsSimplex(n));
        EXPECT_EQ(doc.GetFreqText(n, true), "");
        EXPECT_EQ(doc.GetToneText(n, true), "OFF");
    }
    EXPECT_FALSE(doc.IsModified());
    // OnNewDocument is expected to reset the skip flag, so the next call asks again.
    EXPECT_FALSE(SkipClearFlag());
    EXPECT_TRUE(desktop.boxes.empty());
}

// After DeleteContents every byte is 0xFF, so each byte getter is expected to clamp 255 to its
// maximum and each flag reads as set.
TEST_F(RadvexDocTest, AllFfImageReadsAsTheClampedMaximaAndEveryBitSet) {
    doc.DeleteContents();
    struct Case {
        const char* name;
        int (CRadvexDoc::*get)() const;
        int value;
    } cases[] = {
        {"squelch", &CRadvexDoc::GetSquelchLevel, 9},
        {"side key 1", &CRadvexDoc::GetSideKey1, 3},
        {"side key 2", &CRadvexDoc::GetSideKey2, 3},
        {"time limit", &CRadvexDoc::GetTxTimeout, 10},
        {"VOX level", &CRadvexDoc::GetVoxLevel, 4},
        {"FM index", &CRadvexDoc::GetFmFreqIndex, 210},
        {"beep", &CRadvexDoc::GetBeep, 1},
        {"battery", &CRadvexDoc::GetBatterySave, 1},
        {"scan mode", &CRadvexDoc::GetScanMode, 1},
        {"voice function", &CRadvexDoc::GetVoiceFunction, 1},
        {"voice", &CRadvexDoc::GetVoiceAnnunciation, 1},
        {"scan function", &CRadvexDoc::GetScanFunction, 1},
        {"FM radio", &CRadvexDoc::GetFmRadio, 1},
        {"VOX", &CRadvexDoc::GetVox, 1},
    };
    for (const auto& c : cases) EXPECT_EQ((doc.*c.get)(), c.value) << c.name;
    for (int n = 1; n <= 16; ++n) {
        EXPECT_TRUE(doc.IsChannelEmpty(n));
        EXPECT_EQ(doc.GetNarrow(n), 1);
        EXPECT_EQ(doc.GetOption10(n), 1);
    }
}

// Writes every field twice with different values and then loads the defaults, then checks that
// bytes and bits outside the mask below still hold the random image.
TEST_F(RadvexDocTest, AccessorsAndDefaultsChangeOnlyTheBitsTheyName) {
    FillRandom(7);
    const std::vector<BYTE> before = Image();

    for (int n = 1; n <= 16; ++n) {
        doc.SetFreqText(n, true, "145.5");
        doc.SetFreqText(n, false, "");
        doc.SetToneText(n, true, "D754I");
        doc.SetToneText(n, false, "67.0");
        for (int v : {0, 5}) {
            doc.SetOption8(n, v);
            doc.SetNarrow(n, v);
            doc.SetHighPower(n, v);
            doc.SetOption5(n, v);
            doc.SetOption9(n, v);
            doc.SetOption10(n, v);
        }
    }
    for (int v : {1, 0}) {
        doc.SetBeep(v);
        doc.SetBatterySave(v);
        doc.SetScanMode(v);
        doc.SetVoiceFunction(v);
        doc.SetVoiceAnnunciation(v);
        doc.SetScanFunction(v);
        doc.SetFmRadio(v);
        doc.SetVox(v);
    }
    doc.SetSquelchLevel(4);
    doc.SetSideKey1(2);
    doc.SetTxTimeout(8);
    doc.SetVoxLevel(1);
    doc.SetSideKey2(1);
    doc.SetFmFreqIndex(100);
    const BYTE code[5] = {1, 2, 0x0A, 0xFF, 0xFF};
    doc.SetDtmfCode(code);
    doc.LoadDefaults();

    // A set bit marks where a write may land; (before XOR after) AND NOT mask must be zero
    // everywhere, so the band code at 0x3D8 and channel bits 1 and 7 must survive.
    std::vector<BYTE> mayChange(CRadvexDoc::kImageSize, 0x00);
    for (int n = 1; n <= 16; ++n) {
        std::fill_n(mayChange.begin() + 16 * n, 12, 0xFF);  // frequencies and signalling
        mayChange[16 * n + 12] = 0x7D;                      // option bits 0, 2-6
    }
    mayChange[0x3C0] = 0x03;
    std::fill_n(mayChange.begin() + 0x3C1, 6, 0xFF);
    mayChange[0x3C7] = 0x3F;
    std::fill_n(mayChange.begin() + 0x3C8, 5, 0xFF);  // DTMF code
    std::fill_n(mayChange.begin() + 0x3D0, 8, 0xFF);  // identity record
    const std::vector<BYTE> after = Image();
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ((before[i] ^ after[i]) & ~mayChange[i], 0) << "offset 0x" << std::hex << i;
}

// The first field decides IsChannelEmpty, while HasEmptyFreq reports a blank in either field; a
// top byte above 0x99 counts as blank, and 0x99 itself does not.
TEST_F(RadvexDocTest, FrequencyFieldIsBlankAboveNinetyNine) {
    struct Case {
        BYTE top;
        bool blank;
    } cases[] = {{0x99, false}, {0x9A, true}, {0x00, false}, {0xFF, true}};
    for (const auto& c : cases) {
        doc.DeleteContents();
        doc.SetFreqText(5, true, "145.5");
        doc.SetFreqText(5, false, "145.5");
        doc.GetImage()[16 * 5 + 3] = c.top;
        EXPECT_EQ(doc.IsChannelEmpty(5), c.blank) << std::hex << int(c.top);
        EXPECT_EQ(doc.HasEmptyFreq(5), c.blank);
        EXPECT_EQ(doc.GetFreqText(5, true).empty(), c.blank);
        doc.SetFreqText(5, true, "145.5");
        // Now only the second field may be blank: the channel stays non-empty, but HasEmptyFreq
        // follows that field.
        doc.GetImage()[16 * 5 + 7] = c.top;
        EXPECT_FALSE(doc.IsChannelEmpty(5));
        EXPECT_EQ(doc.HasEmptyFreq(5), c.blank);
    }
}

// Setters keep the low eight bits (-1 gives 0xFF, 0x102 gives 0x02) and store values above the
// maximum as given; getters clamp anything above the maximum down to it.
TEST_F(RadvexDocTest, ByteSettersStoreTheLowEightBitsAndGettersClamp) {
    struct Case {
        const char* name;
        void (CRadvexDoc::*set)(int);
        int (CRadvexDoc::*get)() const;
        std::size_t offset;
        int max;
    } cases[] = {
        {"squelch", &CRadvexDoc::SetSquelchLevel, &CRadvexDoc::GetSquelchLevel, 0x3C1, 9},
        {"side key 1", &CRadvexDoc::SetSideKey1, &CRadvexDoc::GetSideKey1, 0x3C2, 3},
        {"time limit", &CRadvexDoc::SetTxTimeout, &CRadvexDoc::GetTxTimeout, 0x3C3, 10},
        {"VOX level", &CRadvexDoc::SetVoxLevel, &CRadvexDoc::GetVoxLevel, 0x3C4, 4},
        {"side key 2", &CRadvexDoc::SetSideKey2, &CRadvexDoc::GetSideKey2, 0x3C5, 3},
        {"FM index", &CRadvexDoc::SetFmFreqIndex, &CRadvexDoc::GetFmFreqIndex, 0x3C6, 210},
    };
    for (const auto& c : cases) {
        (doc.*c.set)(-1);  // a list with nothing selected
        EXPECT_EQ(doc.GetImage()[c.offset], 0xFF) << c.name;
        EXPECT_EQ((doc.*c.get)(), c.max) << c.name;
        (doc.*c.set)(c.max);
        EXPECT_EQ((doc.*c.get)(), c.max) << c.name;
        (doc.*c.set)(c.max + 1);
        EXPECT_EQ(doc.GetImage()[c.offset], c.max + 1) << c.name;
        EXPECT_EQ((doc.*c.get)(), c.max) << c.name;
        (doc.*c.set)(0x102);
        EXPECT_EQ(doc.GetImage()[c.offset], 0x02) << c.name;
    }
}

// Zero clears the named bit and any other value, negative included, sets it; the rest of the byte
// keeps the 0xFF fill.
TEST_F(RadvexDocTest, BitSettersSetForAnyNonZeroValue) {
    struct Case {
        const char* name;
        void (CRadvexDoc::*set)(int);
        int (CRadvexDoc::*get)() const;
        std::size_t offset;
        int bit;
    } cases[] = {
        {"beep", &CRadvexDoc::SetBeep, &CRadvexDoc::GetBeep, 0x3C0, 0},
        {"battery", &CRadvexDoc::SetBatterySave, &CRadvexDoc::GetBatterySave, 0x3C0, 1},
        {"scan mode", &CRadvexDoc::SetScanMode, &CRadvexDoc::GetScanMode, 0x3C7, 0},
        {"voice fn", &CRadvexDoc::SetVoiceFunction, &CRadvexDoc::GetVoiceFunction, 0x3C7, 1},
        {"voice", &CRadvexDoc::SetVoiceAnnunciation, &CRadvexDoc::GetVoiceAnnunciation, 0x3C7, 2},
        {"scan fn", &CRadvexDoc::SetScanFunction, &CRadvexDoc::GetScanFunction, 0x3C7, 3},
        {"FM radio", &CRadvexDoc::SetFmRadio, &CRadvexDoc::GetFmRadio, 0x3C7, 4},
        {"VOX", &CRadvexDoc::SetVox, &CRadvexDoc::GetVox, 0x3C7, 5},
    };
    for (const auto& c : cases) {
        doc.DeleteContents();
        (doc.*c.set)(0);
        EXPECT_EQ(doc.GetImage()[c.offset], 0xFF & ~(1 << c.bit)) << c.name;
        EXPECT_EQ((doc.*c.get)(), 0) << c.name;
        (doc.*c.set)(-3);
        EXPECT_EQ(doc.GetImage()[c.offset], 0xFF) << c.name;
        EXPECT_EQ((doc.*c.get)(), 1) << c.name;
    }

    // Per-channel option bits live in byte 12 of the channel; channel 16's is at 16*16+12.
    struct Option {
        const char* name;
        void (CRadvexDoc::*set)(int, int);
        int (CRadvexDoc::*get)(int) const;
        int bit;
    } options[] = {
        {"option 8", &CRadvexDoc::SetOption8, &CRadvexDoc::GetOption8, 0},
        {"narrow", &CRadvexDoc::SetNarrow, &CRadvexDoc::GetNarrow, 2},
        {"high power", &CRadvexDoc::SetHighPower, &CRadvexDoc::GetHighPower, 3},
        {"option 5", &CRadvexDoc::SetOption5, &CRadvexDoc::GetOption5, 4},
        {"option 9", &CRadvexDoc::SetOption9, &CRadvexDoc::GetOption9, 5},
        {"option 10", &CRadvexDoc::SetOption10, &CRadvexDoc::GetOption10, 6},
    };
    for (const auto& o : options) {
        doc.DeleteContents();
        (doc.*o.set)(16, 0);
        EXPECT_EQ(doc.GetImage()[16 * 16 + 12], 0xFF & ~(1 << o.bit)) << o.name;
        EXPECT_EQ((doc.*o.get)(16), 0) << o.name;
        // Channel 15's option byte is a different byte, so its bit stays at the 0xFF fill.
        EXPECT_EQ((doc.*o.get)(15), 1) << o.name;  // the neighbour is untouched
        (doc.*o.set)(16, 2);
        EXPECT_EQ((doc.*o.get)(16), 1) << o.name;
    }
}

// IsSimplex compares the two raw frequency fields and TonesEqual the two tone fields; both blank
// counts as equal.
TEST_F(RadvexDocTest, SimplexAndEqualTonesCompareTheRawFields) {
    doc.DeleteContents();
    EXPECT_TRUE(doc.IsSimplex(1));  // two blank fields
    EXPECT_TRUE(doc.TonesEqual(1));
    doc.SetFreqText(1, true, "446.00625");
    EXPECT_FALSE(doc.IsSimplex(1));
    doc.SetFreqText(1, false, "446.00625");
    EXPECT_TRUE(doc.IsSimplex(1));
    doc.SetToneText(1, true, "D023N");
    EXPECT_FALSE(doc.TonesEqual(1));
    // Lower case and an unknown last letter are expected to store the same bytes as "D023N", which
    // is why the tones now compare equal.
    doc.SetToneText(1, false, "d023x");
    EXPECT_TRUE(doc.TonesEqual(1));
    EXPECT_EQ(doc.GetToneText(1, false), "D023N");
}

// Numbers 0, 17, -1 and 300 must neither touch the random image nor read it: text getters give "",
// GetNarrow gives -1 and the channel reads as empty.
TEST_F(RadvexDocTest, ChannelNumbersOutsideTheTableNeitherReadNorWrite) {
    FillRandom(3);
    const std::vector<BYTE> before = Image();
    for (int n : {0, 17, -1, 300}) {
        doc.SetFreqText(n, true, "145.5");
        doc.SetToneText(n, false, "67.0");
        doc.SetNarrow(n, 1);
        doc.SetOption10(n, 0);
        EXPECT_TRUE(doc.IsChannelEmpty(n)) << n;
        EXPECT_EQ(doc.GetFreqText(n, true), "") << n;
        EXPECT_EQ(doc.GetToneText(n, true), "") << n;
        EXPECT_EQ(doc.GetNarrow(n), -1) << n;
    }
    EXPECT_EQ(Image(), before);
}

TEST_F(RadvexDocTest, DtmfCodeIsCopiedInAndOut) {
    const BYTE code[5] = {0x01, 0x0A, 0x0D, 0xFF, 0xFF};
    doc.SetDtmfCode(code);
    BYTE out[5] = {};
    doc.GetDtmfCode(out);
    EXPECT_EQ(std::memcmp(out, code, 5), 0);
    EXPECT_EQ(std::memcmp(doc.GetImage() + 0x3C8, code, 5), 0);
}

// Without the skip flag OnNewDocument asks "Clear all data?" with OK and Cancel; OK clears and
// resets path and modified flag, Cancel returns false and leaves image, path and flag untouched.
TEST_F(RadvexDocTest, ClearQuestionOkClearsAndCancelLeavesEverythingAsItWas) {
    struct Case {
        int answer;
        bool cleared;
    } cases[] = {{IDOK, true}, {IDCANCEL, false}};
    for (const auto& c : cases) {
        NewDocument();
        doc.SetFreqText(3, true, "446.1");
        doc.SetSquelchLevel(7);
        doc.GetImage()[0x3D8] = 0x60;  // another band code
        doc.SetPathName(folder.File("mine.qmd"));
        doc.SetModifiedFlag(true);
        const std::vector<BYTE> before = Image();
        desktop.Clear();
        desktop.answers = {c.answer};

        EXPECT_EQ(doc.OnNewDocument(), c.cleared);

        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, "Clear all data?");
        EXPECT_EQ(desktop.boxes[0].caption, "Prompt");
        EXPECT_EQ(desktop.boxes[0].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
        if (c.cleared) {
            EXPECT_TRUE(doc.IsChannelEmpty(3));
            EXPECT_EQ(doc.GetSquelchLevel(), 3);
            // Cleared and refilled from entry two, whose code begins with 0x00.
            EXPECT_EQ(doc.GetImage()[0x3D8], 0x00);
            EXPECT_EQ(doc.GetPathName(), "");
            EXPECT_FALSE(doc.IsModified());
        } else {
            EXPECT_EQ(Image(), before);
            EXPECT_EQ(doc.GetPathName(), folder.File("mine.qmd"));
            EXPECT_TRUE(doc.IsModified());
        }
    }
}

// DoFileNew returns what OnNewDocument returned and broadcasts to the views only when it
// succeeded.
TEST_F(RadvexDocTest, FileNewCancelledAtTheClearQuestionUpdatesNoView) {
    RecordingView view;
    doc.AddView(&view);
    NewDocument();
    doc.SetFreqText(1, true, "446.1");
    desktop.answers = {IDCANCEL};
    EXPECT_FALSE(doc.DoFileNew());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_FALSE(doc.IsChannelEmpty(1));

    desktop.answers = {IDOK};
    EXPECT_TRUE(doc.DoFileNew());
    EXPECT_EQ(view.calls.size(), 1u);
    EXPECT_TRUE(doc.IsChannelEmpty(1));
    doc.RemoveView(&view);
}

// The band code is replaced behind the document's back; ReloadFromImage must recompute the limits
// from it and broadcast once with null sender and hint 0, leaving the modified flag as it was.
TEST_F(RadvexDocTest, ReloadFromImageFollowsTheBandCodeAndKeepsTheModifiedFlag) {
    RecordingView view;
    doc.AddView(&view);
    NewDocument();
    const BYTE vhf[] = {0x60, 0x13, 0x40, 0x17};  // entry 1, 136-174 MHz
    std::memcpy(doc.GetImage() + 0x3D8, vhf, 4);
    for (bool modified : {false, true}) {
        doc.SetModifiedFlag(modified);
        view.calls.clear();
        doc.ReloadFromImage();
        EXPECT_EQ(doc.IsModified(), modified);
        ASSERT_EQ(view.calls.size(), 1u);
        EXPECT_EQ(view.calls[0].sender, nullptr);
        EXPECT_EQ(view.calls[0].hint, 0);
    }
    EXPECT_EQ(doc.GetLowerLimit(), 13600000);
    EXPECT_EQ(doc.GetUpperLimit(), 17400000);
    EXPECT_EQ(doc.GetLimitText(0), "136.00000");
    // -5 also gives the lower edge.
    EXPECT_EQ(doc.GetLimitText(-5), "136.00000");
    EXPECT_EQ(doc.GetLimitText(1), "174.00000");
    EXPECT_EQ(doc.CheckFreqRange("135.99999"), -1);
    // The upper edge itself is in range.
    EXPECT_EQ(doc.CheckFreqRange("174"), 0);
    doc.RemoveView(&view);
}

}  // namespace

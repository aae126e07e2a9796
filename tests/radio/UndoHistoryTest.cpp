/*
 * Tests CUndoHistory on its own with filled snapshots, then the undo support of CRadvexDoc built
 * on it. The history keeps a cursor over recorded snapshots and a marker for the saved one, and a
 * document reports itself unmodified only when the cursor sits on that marker. The document tests
 * use Change, which edits, sets the modified flag and records a step in that order. They then
 * check which operations (save, band change, reload, open, new, import) keep or drop the history.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/AppState.h"
#include "radio/ChannelTable.h"
#include "radio/RadvexDoc.h"
#include "radio/UndoHistory.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

using Snapshot = CUndoHistory::Snapshot;

// Every byte of the snapshot is set to fill, so Undo()[0] shows which state came back.
Snapshot State(BYTE fill) {
    Snapshot s;
    s.fill(fill);
    return s;
}

TEST(UndoHistoryTest, StepsGoBackAndForthAndANewChangeDropsWhatCouldBeRedone) {
    CUndoHistory history;
    // With true, the starting state counts as saved, which is why AtSavedState holds after undoing
    // back to it.
    history.Reset(State(0).data(), true);
    EXPECT_FALSE(history.Record(State(0).data()));  // nothing changed: no step
    EXPECT_TRUE(history.Record(State(1).data()));
    EXPECT_TRUE(history.Record(State(2).data()));
    EXPECT_EQ(history.Undo()[0], 1);
    EXPECT_EQ(history.Undo()[0], 0);
    // Undo returns nullptr once no older state is left.
    EXPECT_EQ(history.Undo(), nullptr);
    EXPECT_TRUE(history.AtSavedState());
    EXPECT_EQ(history.Redo()[0], 1);
    EXPECT_FALSE(history.AtSavedState());
    // Recording after a redo discards the state 2 that could still have been redone.
    EXPECT_TRUE(history.Record(State(3).data()));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo()[0], 1);
    EXPECT_EQ(history.Undo()[0], 0);
    EXPECT_TRUE(history.AtSavedState());
}

TEST(UndoHistoryTest, ASavedStateThatWasUndoneAndReplacedCountsAsModified) {
    CUndoHistory history;
    history.Reset(State(0).data(), false);
    history.Record(State(1).data());
    history.MarkSaved();
    history.Undo();
    history.Record(State(2).data());  // the saved state 1 can no longer be reached
    history.Undo();
    EXPECT_FALSE(history.AtSavedState());
    // Redo reaches state 2, which was never saved, so the document still counts as modified.
    EXPECT_FALSE(history.Redo() == nullptr);
    EXPECT_FALSE(history.AtSavedState());
}

TEST(UndoHistoryTest, KeepsAtLeastAThousandStepsAndDropsTheOldest) {
    CUndoHistory history;
    history.Reset(State(0).data(), true);
    Snapshot s = State(0);
    const int steps = int(CUndoHistory::kMaxSteps) + 10;
    ASSERT_GE(CUndoHistory::kMaxSteps, 1000u);
    for (int i = 1; i <= steps; ++i) {
        // Only the first bytes change, each to the step number i, so every recorded snapshot
        // differs from the one before.
        std::memcpy(s.data(), &i, sizeof i);
        history.Record(s.data());
    }
    int undone = 0;
    const BYTE* state = nullptr;
    while (const BYTE* back = history.Undo()) state = back, ++undone;
    EXPECT_EQ(undone, int(CUndoHistory::kMaxSteps));
    int first = 0;
    std::memcpy(&first, state, sizeof first);
    // With kMaxSteps 1000, 1010 states are recorded and 1000 undos reach back to step 10.
    EXPECT_EQ(first, steps - int(CUndoHistory::kMaxSteps));
    EXPECT_FALSE(history.AtSavedState());  // the saved state went with the oldest steps
}

class DocumentUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkipClearFlag() = true;
        ASSERT_TRUE(doc.OnNewDocument());
    }
    // Copies the image so that it can be compared after later edits and undos.
    std::vector<BYTE> Image() const {
        return {doc.GetImage(), doc.GetImage() + CRadvexDoc::kImageSize};
    }
    // RecordUndoStep comes last so that the recorded snapshot already holds the edit.
    void Change(int n, const char* rx) {
        doc.SetFreqText(n, true, rx);
        doc.SetModifiedFlag(true);
        doc.RecordUndoStep();
    }

    ProgramFolder folder;
    FakeDesktop desktop;
    // Members are built in declaration order, so the folder and desktop exist before the document
    // and outlive it.
    CRadvexDoc doc;
};

TEST_F(DocumentUndoTest, UndoingBackToTheSavedStateClearsTheModifiedFlag) {
    Change(1, "446.1");
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("a.qmd")));
    const std::vector<BYTE> saved = Image();
    Change(2, "446.2");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Image(), saved);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(doc.Undo());  // before the save: modified again
    EXPECT_TRUE(doc.IsModified());
    // The first change was undone too, so channel 1 is empty again.
    EXPECT_TRUE(doc.IsChannelEmpty(1));
    ASSERT_TRUE(doc.Redo());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentUndoTest, UndoOfABandChangeRestoresTheChannelsAndTheBandLimits) {
    Change(1, "446.1");
    const std::vector<BYTE> before = Image();
    doc.ChangeBand(1);  // 136-174 MHz: every channel gone
    EXPECT_EQ(doc.GetUpperLimit(), 17400000);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Image(), before);
    // Limits are in units of 10 Hz: 48000000 is 480 MHz and 17400000 is 174 MHz.
    EXPECT_EQ(doc.GetUpperLimit(), 48000000);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.GetUpperLimit(), 17400000);
}

TEST_F(DocumentUndoTest, NewOpenAndARadioReadStartAFreshHistoryALanguageChangeDoesNot) {
    Change(1, "446.1");
    doc.ReloadFromImage();  // a language change: the same bytes
    EXPECT_TRUE(doc.CanUndo());

    // The image bytes now differ, so the reload that follows starts a fresh history.
    doc.GetImage()[16 * 3] = 0x00;  // a radio read replaced the image
    doc.ReloadFromImage();
    EXPECT_FALSE(doc.CanUndo());

    Change(2, "446.2");
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("b.qmd")));
    Change(4, "446.4");
    // Opening a file drops the steps made since its save, even those recorded before the open.
    ASSERT_TRUE(doc.OnOpenDocument(folder.File("b.qmd")));
    EXPECT_FALSE(doc.CanUndo());

    Change(5, "446.5");
    ASSERT_FALSE(doc.OnOpenDocument(folder.File("missing.qmd")));  // the document stays
    EXPECT_TRUE(doc.CanUndo());
    SkipClearFlag() = true;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(DocumentUndoTest, AnImportIsOneStep) {
    const std::vector<BYTE> before = Image();
    const ChannelTableRead read = ReadChannelCsv(
        doc,
        "Channel,RX Freq,RX CTC/DCS,TX Freq,TX CTC/DCS,Scan Add,W/N,Power,Busy Lock,Scrambler,"
        "Compander\n1,446.1,,446.1,,Yes,Wide,High,No,No,No\n2,446.2,,446.2,,Yes,Wide,High,No,No,"
        "No\n",
        doc.GetLowerLimit(), doc.GetUpperLimit());
    ASSERT_TRUE(ApplyChannelTable(doc, read));
    // The import changed two channels, and this single step covers both, so one undo restores the
    // image from before it.
    doc.RecordUndoStep();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Image(), before);
    EXPECT_FALSE(doc.CanUndo());
}

}  // namespace

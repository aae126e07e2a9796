/*
 * Runs the radvex-cli import and export commands on data files saved in a test folder, using
 * CliFolderTest's Save and Run, and checks the resulting bytes, exit codes and error text. An
 * export followed by an import into a fresh file must rebuild the source file byte for byte. A
 * faulty CSV is refused as a whole, with one message per fault, and the data file is left
 * untouched. The --band option changes which frequencies are accepted, snapped values only warn,
 * and the exit code tells usage errors (64), faulty data (65) and a missing input (66) apart.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "radio/ChannelTable.h"
#include "radio/RadvexDoc.h"
#include "support/CliFolder.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

const std::string kHeader =
    "Channel,RX Freq,RX CTC/DCS,TX Freq,TX CTC/DCS,Scan Add,W/N,Power,Busy Lock,Scrambler,"
    "Compander\n";

using ChannelCsvCommandTest = CliFolderTest;

// The source gets a channel with both frequencies and a tone, and channel 9 gets narrow width, so
// the round trip covers more than default values.
TEST_F(ChannelCsvCommandTest, ExportThenImportIntoAnotherFileGivesTheSameFile) {
    doc.SetFreqText(1, true, "446.00625");
    doc.SetFreqText(1, false, "446.00625");
    doc.SetToneText(1, true, "D754I");
    doc.SetFreqText(9, true, "470");
    doc.SetNarrow(9, 1);
    const std::string source = Save("source.qmd");
    const std::string target = [&] {
        CRadvexDoc other;
        // The flag is set before OnNewDocument on this second document, which is then saved blank
        // as the import target.
        SkipClearFlag() = true;
        other.OnNewDocument();
        EXPECT_TRUE(other.OnSaveDocument(folder.File("target.qmd")));
        return folder.File("target.qmd");
    }();

    const CliRun exported = Run({"export", source, folder.File("plan.csv")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    std::vector<int> all;
    // All 16 channels are listed, so the exported file must equal the table WriteChannelTable
    // builds for the whole document.
    for (int n = 1; n <= 16; ++n) all.push_back(n);
    EXPECT_EQ(ProgramFolder::Read(folder.File("plan.csv")),
              WriteChannelTable(doc, all, kCsvSeparator));

    const CliRun imported = Run({"import", folder.File("plan.csv"), target});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    // Byte equality with the source proves the import restored every field that the export wrote.
    EXPECT_EQ(ProgramFolder::Read(target), ProgramFolder::Read(source));
}

TEST_F(ChannelCsvCommandTest, AFaultyFileIsRefusedWithEveryErrorAndTheDataFileStaysAsItWas) {
    const std::string data = Save("radio.qmd");
    const std::string before = ProgramFolder::Read(data);
    folder.Write("bad.csv", kHeader + "1,446.1,,446.1,,Yes,Wide,High,No,No,No\n" +
                                "2,500,,446.1,,Yes,Wide,High,No,No,No\n" +
                                "2,446.1,67.3,446.1,,Yes,Wide,High,No,No,No\n");
    const CliRun run = Run({"import", folder.File("bad.csv"), data});
    EXPECT_EQ(run.exitCode, 65);
    EXPECT_NE(run.err.find("Line 3, column 2 (RX Freq): 500 is outside the band 400.00000 - "
                           "480.00000 MHz"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Line 4, column 1 (Channel)"), std::string::npos) << run.err;
    EXPECT_EQ(ProgramFolder::Read(data), before);
}

// Without --band, 145.5 lies outside the default band and is refused (65). With --band 1 it is
// accepted and stored with five decimals as 145.50000.
TEST_F(ChannelCsvCommandTest, TheBandOptionChecksAgainstThatBand) {
    const std::string data = Save("radio.qmd");
    folder.Write("vhf.csv", kHeader + "1,145.5,,145.5,,Yes,Wide,High,No,No,No\n");
    EXPECT_EQ(Run({"import", folder.File("vhf.csv"), data}).exitCode, 65);
    const CliRun run = Run({"import", folder.File("vhf.csv"), data, "--band", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    CRadvexDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(data));
    EXPECT_EQ(loaded.GetFreqText(1, true), "145.50000");
}

TEST_F(ChannelCsvCommandTest, SnappedValuesAreWarningsAndUsageErrorsExit64) {
    const std::string data = Save("radio.qmd");
    // 446.00937 is not on a channel step; it is stored as 446.01000 with a warning on standard
    // error, and the exit code stays 0.
    folder.Write("snap.csv", kHeader + "1,446.00937,,446.00937,,Yes,Wide,High,No,No,No\n");
    const CliRun run = Run({"import", folder.File("snap.csv"), data});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("446.00937 is stored as 446.01000"), std::string::npos) << run.err;

    // These cases exit 64: a missing target file, a non-numeric band, and export without an output
    // name. A CSV that doesn't exist exits 66 instead.
    EXPECT_EQ(Run({"import", folder.File("snap.csv")}).exitCode, 64);
    EXPECT_EQ(Run({"import", folder.File("snap.csv"), data, "--band", "x"}).exitCode, 64);
    EXPECT_EQ(Run({"export", data}).exitCode, 64);
    EXPECT_EQ(Run({"import", folder.File("missing.csv"), data}).exitCode, 66);
}

// 67.01 is no tone and refuses the whole file. Trailing zeros are accepted: 67.00 and 100.000 are
// stored as 67.0 and 100.0.
TEST_F(ChannelCsvCommandTest, TonesWithTrailingZerosAreImportedAndOtherNumbersRefused) {
    const std::string data = Save("radio.qmd");
    const std::string before = ProgramFolder::Read(data);
    folder.Write("odd.csv", kHeader + "1,446.1,67.01,446.1,,Yes,Wide,High,No,No,No\n");
    const CliRun refused = Run({"import", folder.File("odd.csv"), data});
    EXPECT_EQ(refused.exitCode, 65);
    EXPECT_NE(refused.err.find("67.01"), std::string::npos) << refused.err;
    EXPECT_EQ(ProgramFolder::Read(data), before);

    // As a spreadsheet with a two-decimal number format writes them.
    folder.Write("sheet.csv", kHeader + "1,446.10,67.00,446.10,100.000,Yes,Wide,High,No,No,No\n");
    const CliRun run = Run({"import", folder.File("sheet.csv"), data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    CRadvexDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(data));
    EXPECT_EQ(loaded.GetToneText(1, true), "67.0");
    EXPECT_EQ(loaded.GetToneText(1, false), "100.0");
}

}  // namespace

// radvex-cli diff and backups: the differences between two data files named as the form names
// them, in English and in Chinese with the real language files, and the list of backups.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "link/BackupStore.h"
#include "radio/RadvexDoc.h"
#include "support/CliFolder.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

// The real language files beside the program, so its texts are those a user reads.
class CompareCommandTest : public CliFolderTest {
protected:
    // The copy overwrites any language file already in the folder, so SetUp succeeds whatever the
    // base fixture left there, and both languages come from the source tree's data folder.
    void SetUp() override {
        CliFolderTest::SetUp();
        for (const char* lang : {"english.lang", "chinese.lang"})
            fs::copy_file(std::string(RADVEX_SOURCE_DIR) + "/data/" + lang, folder.File(lang),
                          fs::copy_options::overwrite_existing);
    }

    // setting.ini is rewritten whole, so the model list has to be written again with each language
    // change; the next Run reads the new file.
    void UseLanguage(const std::string& language) {
        folder.Write("setting.ini",
                     "[setup]\nlanguage=" + language + "\n[ModelInfo]\n" + testdata::kFourModels);
    }
};

// The base file has channel 5's receive and transmit frequencies set, so the transmit case changes
// a value that is present rather than filling an empty one.
TEST_F(CompareCommandTest, DiffNamesEachChangedItemAsTheFormDoes) {
    doc.SetFreqText(5, true, "410.12500");
    doc.SetFreqText(5, false, "410.12500");
    const std::string base = Save("base.qmd");
    // An empty expected text means the two files match: the diff must print nothing and exit 0.
    // Any other text means exit 4. The settings case calls beep last yet expects it first, so the
    // printed order does not follow the order of the setters. In the memory case the two changed
    // bytes, 0x201 and 0x20F, give a single line naming address 0x200.
    const struct {
        const char* name;
        std::function<void(CRadvexDoc&)> change;
        std::string english;
        std::string chinese;
    } cases[] = {
        {"same", [](CRadvexDoc&) {}, "", ""},
        {"transmit frequency", [](CRadvexDoc& d) { d.SetFreqText(5, false, "411.12500"); },
         "Channel 5: TX Freq\n", "信道 5：发射频率\n"},
        {"receive tone", [](CRadvexDoc& d) { d.SetToneText(16, true, "D023N"); },
         "Channel 16: RX CTC/DCS\n", "信道 16：接收亚音\n"},
        {"option bits, one byte", [](CRadvexDoc& d) { d.SetNarrow(3, 1), d.SetHighPower(3, 0); },
         "Channel 3: W/N\nChannel 3: Power\n", "信道 3：宽窄带\n信道 3：功率\n"},
        {"settings", [](CRadvexDoc& d) { d.SetSquelchLevel(8), d.SetBeep(1), d.SetVox(1); },
         "Radio settings: Key beep\nRadio settings: Squelch level\nRadio settings: VOX\n",
         "对讲机设置：按键音\n对讲机设置：静噪等级\n对讲机设置：声控发射\n"},
        {"memory no item names",
         [](CRadvexDoc& d) { d.GetImage()[0x201] ^= 1, d.GetImage()[0x20F] ^= 1; },
         "Memory at address 0x200\n", "地址 0x200 处的数据\n"},
        // Beyond the radio area nothing reaches a radio.
        {"beyond the radio area", [](CRadvexDoc& d) { d.GetImage()[0x3E0] ^= 1; }, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the base, so changes from earlier cases never build up, and ASSERT
        // stops the test if the base cannot be read.
        ASSERT_TRUE(doc.OnOpenDocument(base));
        c.change(doc);
        // changed.qmd is overwritten for each case, and the diff always runs between the same two
        // paths.
        const std::string changed = Save("changed.qmd");
        for (const auto& [language, expected] :
             {std::pair<std::string, std::string>{"english", c.english}, {"chinese", c.chinese}}) {
            // The same pair of files is compared once per language, so only setting.ini differs
            // between the two runs.
            UseLanguage(language);
            const CliRun run = Run({"diff", base, changed});
            // run.err is printed only when the check fails, to show why diff exited as it did.
            EXPECT_EQ(run.exitCode, expected.empty() ? 0 : 4) << run.err;
            EXPECT_EQ(run.out, expected) << language;
        }
    }
}

TEST_F(CompareCommandTest, DiffRefusesWhatIsNotTwoDataFiles) {
    UseLanguage("english");
    const std::string good = Save("good.qmd");
    // bad.qmd is nothing but 'x' bytes, and diff refuses it as a data file, with 65.
    const std::string bad = folder.Write("bad.qmd", std::string(4144, 'x'));
    // A wrong number of files gives 64, a missing file 66, and a file diff cannot accept 65.
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"diff"}, 64},
        {{"diff", good}, 64},
        {{"diff", good, good, good}, 64},
        {{"diff", good, folder.File("missing.qmd")}, 66},
        {{"diff", bad, good}, 65},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        // The argument count is printed to tell the cases apart when one fails.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.size() << "\n" << run.err;
        // No refusal prints anything on standard output.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CompareCommandTest, BackupsAreListedNewestFirstWithBandAndChannels) {
    UseLanguage("english");
    const std::string backups = folder.File("backups");
    std::string path;
    std::tm t {};
    // tm_mon counts from zero, so 11 appears as month 12 in the expected file names. tm_isdst = -1
    // lets mktime decide daylight saving, so 09:00 and 10:00 come out as local clock times.
    t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 13, t.tm_hour = 9, t.tm_isdst = -1;
    // The first backup holds the unchanged new document: band 400-480 MHz and no channels in use.
    ASSERT_EQ(SaveBackup(backups, doc.GetImage(), std::mktime(&t), path), 0);
    // Band 1 with channels 1 and 2 set gives the second backup its "136-174 MHz  2 channels in
    // use".
    doc.ChangeBand(1);
    doc.SetFreqText(1, true, "150.00000");
    doc.SetFreqText(2, true, "151.00000");
    t.tm_hour = 10;
    ASSERT_EQ(SaveBackup(backups, doc.GetImage(), std::mktime(&t), path), 0);
    // This file was not made by SaveBackup, and the list must leave it out: exactly two lines are
    // expected.
    folder.Write("backups/not-a-backup.qmd", "x");

    const CliRun run = Run({"backups", "--backup-dir", backups});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The 10:00 backup comes before the 09:00 one: newest first.
    EXPECT_EQ(run.out, backups + "/2026-12-13_10-00-00.qmd  136-174 MHz  2 channels in use\n" +
                           backups + "/2026-12-13_09-00-00.qmd  400-480 MHz  0 channels in use\n");

    // A missing backup folder is not an error: exit 0 and no output, with the message on standard
    // error only.
    const CliRun none = Run({"backups", "--backup-dir", folder.File("no-such-folder")});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("No backups in"), std::string::npos) << none.err;
    // An unknown option exits 64.
    EXPECT_EQ(Run({"backups", "--frobnicate"}).exitCode, 64);
}

}  // namespace

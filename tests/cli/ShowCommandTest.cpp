/*
 * Runs radvex-cli show on data files saved from the fixture's CRadvexDoc and checks what it prints
 * to standard output and standard error, and its exit code. Show puts the command name in front of
 * the arguments, and Run carries them out in the fixture's program folder. Lines and Words split
 * the output, so table rows are compared word by word whatever the column spacing. Two find checks
 * test the alignment on their own. The last three tests cover missing, unreadable or refused
 * input, wrong arguments and a missing setting.ini.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "radio/RadvexDoc.h"
#include "support/CliFolder.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

// radvex-cli copied into a test program folder, so it reads that folder's setting.ini and
// language file.
class ShowCommandTest : public CliFolderTest {
protected:
    // args is taken by value, so inserting "show" leaves the caller's vector untouched.
    CliRun Show(std::vector<std::string> args) {
        args.insert(args.begin(), "show");
        return Run(args);
    }

    // getline drops each newline, so a final "\n" adds no empty last element, while an empty line
    // in the middle becomes "".
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Splitting on whitespace turns the heading "RX Tone" into two words, which is why the heading
    // has 13 words.
    static std::vector<std::string> Words(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }
};

// A new document lists only the table heading, with no channel rows under it.
TEST_F(ShowCommandTest, NewDocumentShowsItsBandTheDefaultsAndNoChannel) {
    const CliRun run = Show({Save("new.qmd")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Band : 400-480 MHz (400.00000 - 480.00000 MHz)\n"
              "Squelch : 3\n"
              "Time limit : 180\n"
              "Voice : Voice on\n"
              "Scan mode : Time\n"
              "Battery save : Yes\n"
              "Key 1 : Monitor\n"
              "Key 2 : Monitor\n"
              "Beep : No\n"
              "FM frequency : 87M0\n"
              "VOX level : 1\n"
              "VOX : No\n"
              "Voice function : No\n"
              "Scan function : No\n"
              "FM radio : No\n"
              "DTMF : \n"
              "\n"
              "CH  RX  RX Tone  TX  TX Tone  Opt5  Band  Power  Opt8  Opt9  Opt10\n");
}

TEST_F(ShowCommandTest, ChannelsInUseAreListedAsTheTableShowsThem) {
    // Band 3 shows as 450-520 MHz. Entries are normalized: "455.525" prints as 455.52500,
    // "456.00937" as 456.01000, "67" as 67.0 and "D754i" as D754I.
    doc.ChangeBand(3);
    doc.SetFreqText(1, true, "455.525");
    doc.SetFreqText(1, false, "455.5062");
    doc.SetToneText(1, true, "67");
    doc.SetToneText(1, false, "D754i");
    doc.SetNarrow(1, 1);
    doc.SetHighPower(1, 0);
    doc.SetOption5(1, 1);
    doc.SetOption8(1, 0);
    doc.SetFreqText(3, true, "456.00937");
    doc.SetToneText(3, false, "D023N");  // no transmit frequency: the tone is not shown
    // Squelch -1 shows as 9, timeout 0 as OFF, FM index 210 as 108M0, VOX level 4 as 5, side key 2
    // as Alarm, and scan mode 1 as Carrier.
    doc.SetSquelchLevel(-1);
    doc.SetTxTimeout(0);
    doc.SetFmFreqIndex(210);
    doc.SetVoxLevel(4);
    doc.SetSideKey2(2);
    doc.SetScanMode(1);
    doc.SetBeep(1);
    // These five code bytes print as "DTMF : 12A".
    const BYTE dtmf[5] = {1, 2, 0x0A, 0xFF, 0xFF};
    doc.SetDtmfCode(dtmf);

    const CliRun run = Show({Save("channels.qmd")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = Lines(run.out);
    // 16 setting lines, a blank line, the heading and two channel rows make 20; lines[16] is the
    // blank line.
    ASSERT_EQ(lines.size(), 20u) << run.out;
    const std::vector<std::string> settings(lines.begin(), lines.begin() + 16);
    EXPECT_EQ(settings, (std::vector<std::string>{
                            "Band : 450-520 MHz (450.00000 - 520.00000 MHz)",
                            "Squelch : 9",
                            "Time limit : OFF",
                            "Voice : Voice on",
                            "Scan mode : Carrier",
                            "Battery save : Yes",
                            "Key 1 : Monitor",
                            "Key 2 : Alarm",
                            "Beep : Yes",
                            "FM frequency : 108M0",
                            "VOX level : 5",
                            "VOX : No",
                            "Voice function : No",
                            "Scan function : No",
                            "FM radio : No",
                            "DTMF : 12A",
                        }));
    EXPECT_EQ(Words(lines[17]), (std::vector<std::string>{"CH", "RX", "RX", "Tone", "TX", "TX",
                                                          "Tone", "Opt5", "Band", "Power",
                                                          "Opt8", "Opt9", "Opt10"}));
    // Option 5 set to 1 shows No and option 8 set to 0 shows Yes; narrow 1 shows Narrow and high
    // power 0 shows Low.
    EXPECT_EQ(Words(lines[18]),
              (std::vector<std::string>{"1", "455.52500", "67.0", "455.50625", "D754I", "No",
                                        "Narrow", "Low", "Yes", "No", "No"}));
    // Channel 2 is empty and leaves no line; channel 3 has no transmit frequency or tone.
    EXPECT_EQ(Words(lines[19]), (std::vector<std::string>{"3", "456.01000", "OFF", "Yes", "Wide",
                                                          "High", "No", "No", "No"}));
    // Cells line up under their headings.
    EXPECT_EQ(lines[18].find("455.52500"), lines[17].find("RX"));
    // Channel 3 has no transmit cells, yet its Yes sits under Opt5, so empty cells are padded with
    // spaces rather than dropped.
    EXPECT_EQ(lines[19].find("Yes"), lines[17].find("Opt5"));
}

TEST_F(ShowCommandTest, FilesThatCannotBeShownGiveAMessageAndNoOutput) {
    // The signature case holds a header text, sixteen zero bytes and 4096 0xFF bytes, and show
    // still refuses it with 65.
    const std::string image(4096, '\xFF');
    struct Case {
        const char* name;
        std::string path;
        int exitCode;
        std::string message;
    } cases[] = {
        {"missing", folder.File("missing.qmd"), 66, "missing.qmd"},
        {"folder", folder.path(), 66, folder.path()},
        {"signature", folder.Write("bad.qmd", "QM-7150 RADIO Program data v1.12" +
                                                  std::string(16, '\0') + image),
         65, "Not a data file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Show({c.path});
        // A missing path and a folder both give 66, and the message names the path.
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(ShowCommandTest, WrongArgumentsGiveTheUsage) {
    // No file and two files both give 64 with the usage "show FILE.qmd" on standard error.
    for (const auto& args : {std::vector<std::string>{}, {"a.qmd", "b.qmd"}}) {
        const CliRun run = Show(args);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("show FILE.qmd"), std::string::npos);
    }
}

TEST_F(ShowCommandTest, WithoutSettingsFileItRefuses) {
    // Without setting.ini show exits 66 and names that file.
    std::filesystem::remove(folder.File("setting.ini"));
    const CliRun run = Show({Save("new.qmd")});
    EXPECT_EQ(run.exitCode, 66);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("setting.ini"), std::string::npos);
}

}  // namespace

/*
 * Checks how radvex-cli reads its arguments. Every form of help prints to standard output, exits 0
 * and runs no command. Usage errors go to standard error with exit code 64. print refuses any
 * output path that names its own data file. show reads a pipe like a file but rejects an endless
 * device. SetUp saves one data file whose channel 1 RX is 446.1, which show prints as 446.10000.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "radio/RadvexDoc.h"
#include "support/CliFolder.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

// radvex-cli in a test program folder, with one saved data file.
class CliArgumentsTest : public CliFolderTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so doc and folder are ready before the channel is set and the
        // file saved.
        CliFolderTest::SetUp();
        doc.SetFreqText(1, true, "446.1");
        dataFile = Save("radio.qmd");
    }

    std::string dataFile;
};

TEST_F(CliArgumentsTest, HelpGoesToStandardOutputAndSucceeds) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // a line the usage must hold
    };
    // Help may appear anywhere, even after a file name; it still wins and the command itself never
    // runs.
    const Case cases[] = {
        {{"--help"}, "radvex-cli show FILE.qmd"},
        {{"-h"}, "radvex-cli print FILE.qmd OUT.pdf"},
        {{"help"}, "radvex-cli read [--port N"},
        {{"help", "show"}, "usage: radvex-cli show FILE.qmd"},
        {{"show", "--help"}, "usage: radvex-cli show FILE.qmd"},
        {{"show", "-h"}, "usage: radvex-cli show FILE.qmd"},
        {{"print", "--help"}, "usage: radvex-cli print FILE.qmd OUT.pdf"},
        {{"read", "--help"}, "usage: radvex-cli read [--port N"},
        {{"write", "-h"}, "usage: radvex-cli write [--port N"},
        // Among other arguments, even after a file name: the command does not run.
        {{"read", "--port", "3", "radio.qmd", "--help"}, "usage: radvex-cli read"},
        {{"print", "radio.qmd", "-h"}, "usage: radvex-cli print"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
    // Shows that "-h" after print was taken as a help request, not written as an output file in
    // the folder.
    EXPECT_FALSE(std::filesystem::exists(folder.File("-h")));

    // Usage errors still go to standard error with their own exit code.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"frobnicate"}, {"help", "frobnicate"}}) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
}

TEST_F(CliArgumentsTest, PrintRefusesToWriteOverItsOwnDataFile) {
    const std::string bytes = ProgramFolder::Read(dataFile);
    // The data file gets four names: its path, a relative path, a symbolic link and a hard link.
    // Each must be refused with 64 and leave the data bytes unchanged.
    std::filesystem::create_symlink(dataFile, folder.File("link.qmd"));
    std::filesystem::create_hard_link(dataFile, folder.File("hard.qmd"));
    for (const std::string& output :
         std::vector<std::string>{dataFile, "./radio.qmd", folder.File("link.qmd"),
                                  folder.File("hard.qmd")}) {
        SCOPED_TRACE(output);
        // The second argument is a shell prefix; the cd makes ./radio.qmd resolve to the data
        // file.
        const CliRun run = Run({"print", dataFile, output}, "cd '" + folder.path() + "' && ");
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_NE(run.err.find("is the same file as"), std::string::npos) << run.err;
        EXPECT_EQ(ProgramFolder::Read(dataFile), bytes);
    }
    // The link must still be a link, so print did not replace it with a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.qmd")));

    // Another name is printed as before.
    const CliRun run = Run({"print", dataFile, folder.File("radio.pdf")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A PDF starts with "%PDF-", so the first five bytes show that a PDF was written.
    EXPECT_EQ(ProgramFolder::Read(folder.File("radio.pdf")).substr(0, 5), "%PDF-");
}

TEST_F(CliArgumentsTest, ShowReadsPipesAndDevicesLikeFiles) {
    const CliRun fromFile = Run({"show", dataFile});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    ASSERT_NE(fromFile.out.find("446.10000"), std::string::npos) << fromFile.out;

    // bash hands <(...) over as /dev/fd/N, a pipe without a size.
    const CliRun fromPipe = RunLine(" show <(cat '" + dataFile + "')");
    EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, fromFile.out);

    // An endless device is no data file; nothing is shown.
    const CliRun zero = Run({"show", "/dev/zero"});
    // /dev/zero never ends, so show must stop, exit 65 and write nothing to standard output.
    EXPECT_EQ(zero.exitCode, 65);
    EXPECT_EQ(zero.out, "");
    EXPECT_NE(zero.err.find("not a radio data file"), std::string::npos) << zero.err;
}

}  // namespace

// Every command that writes a file refuses, before it does anything, to write over a file it
// reads, however the two are spelled; a run with distinct files still works.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/CliFolder.h"
#include "support/ProgramFolder.h"

namespace {

using SameFileRuleTest = CliFolderTest;

TEST_F(SameFileRuleTest, AnOutputThatIsAnInputIsRefusedUnderEverySpelling) {
    doc.SetFreqText(1, true, "446.00625");
    const std::string data = Save("t.qmd");
    const std::string before = ProgramFolder::Read(data);
    ASSERT_EQ(::symlink(data.c_str(), folder.File("link.qmd").c_str()), 0);
    ASSERT_EQ(::link(data.c_str(), folder.File("hard.qmd").c_str()), 0);

    // The second name of the data file, and the shell prefix it needs.
    const struct {
        const char* name;
        std::string path;
        std::string prefix;
    } kSpellings[] = {
        {"same path", data, ""},
        {"./ spelling", "./t.qmd", "cd '" + folder.path() + "' && "},
        {"symbolic link", folder.File("link.qmd"), ""},
        {"hard link", folder.File("hard.qmd"), ""},
    };
    // Each command with the data file as an input (IN) and its other name (SAME) where the
    // command writes.
    const std::vector<std::vector<std::string>> kCommands = {
        {"export", "IN", "SAME"},
        {"print", "IN", "SAME"},
        {"import", "SAME", "IN"},  // the CSV file read is the data file written
        {"read", "--device", "IN", "SAME"},
        {"write", "--device", "SAME", "IN"},
        {"write", "--backup-dir", "SAME", "--no-verify", "IN"},
        {"verify", "--device", "SAME", "IN"},
    };
    for (const auto& spelling : kSpellings) {
        for (const auto& command : kCommands) {
            std::vector<std::string> args;
            std::string line;
            for (const std::string& a : command)
                args.push_back(a == "IN" ? data : a == "SAME" ? spelling.path : a);
            for (const std::string& a : args) line += a + " ";
            SCOPED_TRACE(std::string(spelling.name) + ": " + line);
            const CliRun run = Run(args, spelling.prefix);
            EXPECT_EQ(run.exitCode, 64) << run.err;
            EXPECT_NE(run.err.find("is the same file as"), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ProgramFolder::Read(data), before);
        }
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.qmd")));
}

TEST_F(SameFileRuleTest, DistinctFilesNewOutputsAndTwoInputsThatAreOneStillRun) {
    doc.SetFreqText(1, true, "446.00625");
    const std::string data = Save("t.qmd");
    ASSERT_EQ(::symlink(data.c_str(), folder.File("link.qmd").c_str()), 0);

    const CliRun exported = Run({"export", data, folder.File("new.csv")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(ProgramFolder::Read(folder.File("new.csv")).find("446.00625"), std::string::npos);
    const CliRun imported = Run({"import", folder.File("new.csv"), folder.File("link.qmd")});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    // Two names of one file only read: nothing is written, so nothing is at stake.
    const CliRun same = Run({"diff", data, folder.File("link.qmd")});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "");
}

}  // namespace

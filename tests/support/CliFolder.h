#pragma once
// radvex-cli copied into a throw-away program folder, so it reads that folder's setting.ini and
// language files, beside a document that saves the data files a test hands it. Commands run
// through bash, so a test can give the program pipes the way a user's shell does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "radio/RadvexDoc.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string built = std::string(RADVEX_BIN_DIR) + "/radvex-cli";
        ASSERT_TRUE(std::filesystem::exists(built)) << built;
        std::filesystem::copy_file(built, folder.File("radvex-cli"));
        SkipClearFlag() = true;
        ASSERT_TRUE(doc.OnNewDocument());
    }

    // Each argument quoted; prefix runs before the program in the same shell (a cd).
    CliRun Run(const std::vector<std::string>& args, const std::string& prefix = {}) {
        std::string line;
        for (const auto& a : args) line += " '" + a + "'";
        return RunLine(line, prefix);
    }

    // line follows the program name as bash reads it, so it may hold <(...).
    CliRun RunLine(const std::string& line, const std::string& prefix = {}) {
        const std::string command = prefix + "'" + folder.File("radvex-cli") + "'" + line +
                                    " >'" + folder.File("out.txt") + "' 2>'" +
                                    folder.File("err.txt") + "'";
        const int status = std::system(("bash -c \"" + command + "\"").c_str());
        CliRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ProgramFolder::Read(folder.File("out.txt"));
        run.err = ProgramFolder::Read(folder.File("err.txt"));
        return run;
    }

    // The document as a data file of the program folder.
    std::string Save(const std::string& name) {
        const std::string path = folder.File(name);
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    ProgramFolder folder;
    FakeDesktop desktop;
    CRadvexDoc doc;
};

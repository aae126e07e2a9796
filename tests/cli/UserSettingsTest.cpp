// An installed radvex-cli whose per-user settings copy cannot be used reads the shipped
// settings, and says so on standard error, instead of running on empty settings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/AppState.h"
#include "radio/RadvexDoc.h"
#include "support/CliFolder.h"
#include "support/ProgramFolder.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The fixture builds an install tree in a ScratchDir. The copied program runs from usr/bin and
// falls back to usr/share/radvex/setting.ini, as the error checks show.
class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root.File("usr/bin"));
        fs::create_directories(root.File("usr/share/radvex"));
        fs::copy_file(std::string(RADVEX_BIN_DIR) + "/radvex-cli", root.File("usr/bin/radvex-cli"));
        fs::copy_file(std::string(RADVEX_SOURCE_DIR) + "/data/english.lang",
                      root.File("usr/share/radvex/english.lang"));
        root.Write("usr/share/radvex/setting.ini", kShipped);
        SkipClearFlag() = true;
        // The new document's band, 400-480 MHz, is the text every run's output is searched for.
        CRadvexDoc doc;  // band 400-480 MHz
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.OnSaveDocument(root.File("t.qmd")));
    }

    // XDG_CONFIG_HOME points at root/config, so the per-user copy is looked for at Own(). LC_ALL
    // is fixed, and both output streams go to files that are read back afterwards.
    CliRun Show() {
        const std::string command = "XDG_CONFIG_HOME='" + Config() + "' LC_ALL=C.UTF-8 '" +
                                    root.File("usr/bin/radvex-cli") + "' show '" +
                                    root.File("t.qmd") + "' >'" + root.File("out.txt") + "' 2>'" +
                                    root.File("err.txt") + "'";
        const int status = std::system(command.c_str());
        CliRun run;
        // An abnormal end, such as a signal, is reported as exit code -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ScratchDir::Read(root.File("out.txt"));
        run.err = ScratchDir::Read(root.File("err.txt"));
        return run;
    }

    std::string Config() const { return root.File("config"); }
    std::string Own() const { return Config() + "/radvex/setting.ini"; }

    const std::string kShipped = "[setup]\nlanguage=english\n[ModelInfo]\n" + testdata::kFourModels;
    ProgramFolder folder;  // for making the data file
    ScratchDir root;
};

TEST_F(UserSettingsTest, AnUnusableCopyIsNamedOnStandardErrorAndTheShippedSettingsAreRead) {
    // Root may read a file whose permissions are none, so cases marked asRoot false are skipped
    // when running as root.
    const bool root_user = ::geteuid() == 0;
    const struct {
        const char* name;
        bool asRoot;
        std::function<void()> make;
    } kCases[] = {
        {"a folder in place of the file", true, [&] { fs::create_directories(Own()); }},
        {"a file in place of the folder", true,
         [&] { fs::create_directories(Config()), root.Write("config/radvex", ""); }},
        {"a file nobody may read", false,
         [&] {
             fs::create_directories(Config() + "/radvex");
             root.Write("config/radvex/setting.ini", "[setup]\nlanguage=english\n");
             fs::permissions(Own(), fs::perms::none);
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!c.asRoot && root_user) continue;
        c.make();
        const CliRun run = Show();
        // Permissions are restored before remove_all so the tree can be deleted. Errors are
        // ignored because not every path exists in every case.
        for (const std::string& path : {Config(), Config() + "/radvex", Own()}) {
            std::error_code ignored;
            fs::permissions(path, fs::perms::owner_all, ignored);
        }
        // Each case starts again from no config folder.
        fs::remove_all(Config());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("The settings file " + Own() + " cannot be used"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(root.File("usr/share/radvex/setting.ini")), std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find("400-480 MHz (400.00000 - 480.00000 MHz)"), std::string::npos)
            << run.out;
    }

    // A usable copy: the same output, not a word on standard error.
    const CliRun run = Show();
    // After the last remove_all the run finds no per-user copy. It makes one, checked by
    // is_regular_file, and says nothing on standard error.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("400-480 MHz (400.00000 - 480.00000 MHz)"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(Own()));
}

}  // namespace

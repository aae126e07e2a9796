// The real program on a virtual X display: F1 in its main window opens the help window, in the
// language of the settings file, from a program folder that holds nothing but the program and
// its files (no help viewer of the desktop is involved).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/ScratchDir.h"

namespace {

const std::string kBin = RADVEX_BIN_DIR;

// The program folder: the program, its settings in the language given, the language and help
// files.
void MakeProgramFolder(const ScratchDir& dir, const std::string& language) {
    for (const char* f : {"radvex", "english.lang", "chinese.lang", "english.chm", "chinese.chm"})
        dir.Write(f, ScratchDir::Read(kBin + "/" + f));
    ::chmod(dir.File("radvex").c_str(), 0755);
    dir.Write("setting.ini", "[setup]\nlanguage=" + language + "\ncom=1\nsearchcom=0\n");
}

// Starts the program, presses F1 in its main window and prints the help window's title.
const char* const kScript = R"sh(set -u
"$1/radvex" &
app=$!
w=$(timeout 30 xdotool search --sync --name '^Radvex - QM-7150' | head -n 1)
if [ -n "$w" ] && xdotool windowfocus --sync "$w" && xdotool key F1; then
  h=$(timeout 30 xdotool search --sync --onlyvisible --name "$2" | head -n 1)
  [ -n "$h" ] && echo "help: $(xdotool getwindowname "$h")"
fi
kill "$app"
wait "$app" 2>/dev/null
exit 0
)sh";

}  // namespace

TEST(HelpOnScreen, F1InTheProgramOpensTheHelpWindow) {
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xvfb-run and xdotool are not installed";
    struct Case {
        std::string language, pattern, title;
    };
    const Case cases[] = {
        {"english", "^Radvex Help", "help: Radvex Help"},
        {"chinese", "^Radvex 帮助", "help: Radvex 帮助"},
    };
    // The X11 platform's keyboard library reads counted strings with strndup, which the
    // sanitizer's strict string checks take for reads past the end.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        asan ? "ASAN_OPTIONS='" + std::string(asan) + ":strict_string_checks=0' " : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ScratchDir dir;
        MakeProgramFolder(dir, c.language);
        dir.Write("f1.sh", kScript);
        const std::string command =
            "env -u QT_QPA_PLATFORM " + asanOptions + "XDG_CONFIG_HOME='" + dir.File("config") +
            "' timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' sh '" + dir.File("f1.sh") +
            "' '" + dir.path() + "' '" + c.pattern + "' >'" + dir.File("out") + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string out = ScratchDir::Read(dir.File("out"));
        EXPECT_NE(out.find(c.title), std::string::npos) << out;
    }
}

/*
 * Tests how the application finds its program folder, data folder, settings file and language file
 * at start-up, and how locale variables choose a default language. SetupPathsTest points the
 * program directory override at a scratch folder, writes setting.ini and language files there,
 * calls SetupPaths and then checks the getters. InstalledLayout builds a prefix/bin and
 * prefix/share/radvex tree with a separate XDG configuration folder. Its tests cover the per-user
 * copy of the shipped settings, a portable setting.ini beside the program, and unusable copies
 * that fall back to the shipped file with a warning. The fixtures clear the override in TearDown
 * so later tests do not inherit a scratch folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "lang/LangString.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"
#include "support/FakeDesktop.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"

namespace {

// The variables are consulted in the order LC_ALL, LC_MESSAGES, LANG, and an empty string counts
// as unset, so {"", "", "zh_CN.UTF-8"} falls through to LANG and yields chinese. The first
// variable that is set decides even when it is not Chinese: C.UTF-8 in LC_ALL beats zh_CN in LANG.
// Only the zh_CN territory, with any codeset or modifier after it, maps to chinese; zh_TW, bare zh
// and zh_CNX give english.
TEST(DefaultLanguage, FollowsTheFirstLocaleVariableThatIsSet) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", nullptr, nullptr, "chinese"},
        {"zh_CN", nullptr, nullptr, "chinese"},
        {"zh_CN.GB18030", nullptr, nullptr, "chinese"},
        {"zh_CN.utf8@pinyin", nullptr, nullptr, "chinese"},
        {nullptr, nullptr, "zh_CN.UTF-8", "chinese"},
        {"", "", "zh_CN.UTF-8", "chinese"},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "chinese"},
        {"C.UTF-8", nullptr, "zh_CN.UTF-8", "english"},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "english"},
        {"zh_TW.UTF-8", nullptr, nullptr, "english"},
        {"zh_HK.UTF-8", nullptr, nullptr, "english"},
        {"zh_SG.UTF-8", nullptr, nullptr, "english"},
        {"zh", nullptr, nullptr, "english"},
        {"zh_CNX", nullptr, nullptr, "english"},
        {"de_DE.UTF-8", nullptr, nullptr, "english"},
        {"POSIX", nullptr, nullptr, "english"},
        {nullptr, nullptr, nullptr, "english"},
        {"", "", "", "english"},
    };
    for (const auto& c : cases) {
        // Labels a failure with the three inputs, printing "(unset)" for null, because a failing
        // EXPECT inside the loop would not otherwise show which row it came from.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "(unset)") + " / " +
                     (c.lcMessages ? c.lcMessages : "(unset)") + " / " +
                     (c.lang ? c.lang : "(unset)"));
        // The values are passed in directly, so this test reads nothing from the real environment
        // and needs no restoring.
        EXPECT_EQ(DefaultLanguageForLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    // Saves all three variables before changing any of them. LC_MESSAGES is always unset, so only
    // LC_ALL and LANG steer the choice in these tests.
    LocaleEnvironment(const char* lcAll, const char* lang) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = ::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        Set("LC_ALL", lcAll);
        Set("LC_MESSAGES", nullptr);
        Set("LANG", lang);
    }
    ~LocaleEnvironment() {
        // A variable that was unset before is unset again, not set to an empty string.
        for (const auto& [name, value] : saved_) Set(name, value ? value->c_str() : nullptr);
    }

private:
    // A null value unsets the variable; the last argument of 1 lets setenv overwrite an existing
    // value.
    static void Set(const std::string& name, const char* value) {
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    // Each name is paired with nullopt when it was unset. The value is copied into a std::string
    // because the pointer getenv returned may be invalidated by the setenv calls that follow.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class SetupPathsTest : public ::testing::Test {
protected:
    // Each test gets a fresh scratch folder as its program directory, so SetupPaths looks for
    // setting.ini there. TearDown resets the override with an empty string.
    void SetUp() override { platform::SetProgramDirectoryOverride(dir_.path()); }
    void TearDown() override { platform::SetProgramDirectoryOverride(""); }
    ScratchDir dir_;
};

// The key and section match in any case, and spaces are trimmed: "Language = chinese " under
// C.UTF-8 gives chinese, which the locale alone would not. A named language without a file keeps
// its title (french). CRLF endings still read "language=" as empty, and then the locale decides. A
// value containing slashes is rejected, and the locale picks chinese.
TEST_F(SetupPathsTest, ChoosesTheLanguageAndNeverWritesItBack) {
    struct Case {
        const char* name;
        std::string settings;
        const char* lcAll;
        const char* lang;
        const char* expectedTitle;
    };
    const Case cases[] = {
        {"named language", "[setup]\nlanguage=english\n", "zh_CN.UTF-8", nullptr, "english"},
        {"named language, any case of the key", "[SETUP]\nLanguage = chinese \n", "C.UTF-8",
         nullptr, "chinese"},
        {"language without a file", "[setup]\nlanguage=french\n", "C.UTF-8", nullptr, "french"},
        {"empty language on zh_CN", "[setup]\nlanguage=\r\ncom=3\r\n", "zh_CN.UTF-8", nullptr,
         "chinese"},
        {"empty language elsewhere", "[setup]\nlanguage=\n", "en_US.UTF-8", nullptr, "english"},
        {"missing key, LANG decides", "[setup]\ncom=1\n", nullptr, "zh_CN.UTF-8", "chinese"},
        {"empty settings file", "", "fr_FR.UTF-8", nullptr, "english"},
        {"a path is not a file title", "[setup]\nlanguage=../../etc/passwd\n", "zh_CN.UTF-8",
         nullptr, "chinese"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment is set for this case and restored at the end of the iteration, before
        // the next case sets its own.
        LocaleEnvironment env(c.lcAll, c.lang);
        const std::string settings = dir_.Write("setting.ini", c.settings);
        ASSERT_TRUE(SetupPaths());
        EXPECT_EQ(GetProgramDir(), dir_.path());
        EXPECT_EQ(GetSettingPath(), dir_.path() + "/setting.ini");
        EXPECT_EQ(GetLanguagePath(), dir_.path() + "/" + c.expectedTitle + ".lang");
        // The file read back must equal what was written, so the language chosen from the locale
        // is never stored into setting.ini.
        EXPECT_EQ(ScratchDir::Read(settings), c.settings);
    }
}

TEST_F(SetupPathsTest, ALanguageNamedInAnotherCaseFindsItsFile) {
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> files;  // language files in the folder
        std::string expected;            // file name the language path ends in
    };
    const Case cases[] = {
        {"display name's case", "English", {"english.lang", "chinese.lang"}, "english.lang"},
        {"upper case", "CHINESE", {"english.lang", "chinese.lang"}, "chinese.lang"},
        {"the exact name wins", "English", {"English.lang", "english.lang"}, "English.lang"},
        {"several matches: the first in byte order", "english", {"ENGLISH.lang", "English.lang"},
         "ENGLISH.lang"},
        {"no match keeps the name", "French", {"english.lang"}, "French.lang"},
        {"only .lang files match", "English", {"english.lang.bak"}, "English.lang"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case stops files from an earlier case from matching. The fixture's
        // TearDown clears the override that is set here.
        ScratchDir dir;
        platform::SetProgramDirectoryOverride(dir.path());
        dir.Write("setting.ini", std::string("[setup]\nlanguage=") + c.language + "\n");
        // Only the file names matter for matching; the minimal [Face] contents just make each one
        // a plausible language file.
        for (const auto& file : c.files) dir.Write(file, "[Face]\ndisp=" + file + "\n");
        ASSERT_TRUE(SetupPaths());
        EXPECT_EQ(GetLanguagePath(), dir.File(c.expected));
    }
    // A folder that happens to match is no language file.
    ScratchDir dir;
    platform::SetProgramDirectoryOverride(dir.path());
    dir.Write("setting.ini", "[setup]\nlanguage=English\n");
    // A directory named english.lang is passed over, so the configured spelling English.lang is
    // kept as the path.
    std::filesystem::create_directory(dir.File("english.lang"));
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetLanguagePath(), dir.File("English.lang"));
}

TEST_F(SetupPathsTest, MissingSettingsFileIsDetected) {
    // SetupPaths fails without setting.ini, yet it still records the path it looked at and leaves
    // the language path empty.
    EXPECT_FALSE(SetupPaths());
    EXPECT_EQ(GetSettingPath(), dir_.path() + "/setting.ini");
    EXPECT_TRUE(GetLanguagePath().empty());

    // A folder of that name is not a settings file either.
    std::filesystem::create_directory(dir_.File("setting.ini"));
    // A directory at that path also counts as missing. The next check confirms that no
    // english.lang is created as a side effect.
    EXPECT_FALSE(SetupPaths());
    EXPECT_FALSE(std::filesystem::exists(dir_.File("english.lang")));
}

TEST_F(SetupPathsTest, LanguagePathCanBeChangedAfterStartUp) {
    dir_.Write("setting.ini", "[setup]\nlanguage=english\n");
    ASSERT_TRUE(SetupPaths());
    // Only the language path changes; the settings path from SetupPaths is untouched, and
    // chinese.lang need not exist.
    SetLanguagePath(dir_.File("chinese.lang"));
    EXPECT_EQ(GetLanguagePath(), dir_.File("chinese.lang"));
    EXPECT_EQ(GetSettingPath(), dir_.File("setting.ini"));
}

TEST(SetupPathsBuilt, TheBuiltProgramFolderIsCompleteAndHoldsNoTests) {
    // The build's program folder is what a user copies: the programs with their files, and
    // nothing of the tests.
    ScratchDir config;
    // XDG_CONFIG_HOME is pointed at a scratch folder, so any per-user copy made while the real
    // build folder is checked lands there and not in the user's configuration.
    ScopedEnv env;
    env.Set("XDG_CONFIG_HOME", config.path().c_str());
    platform::SetProgramDirectoryOverride(RADVEX_BIN_DIR);
    ASSERT_TRUE(SetupPaths()) << "no setting.ini in " << RADVEX_BIN_DIR;
    // The setting.ini beside the programs makes the build folder the data folder.
    EXPECT_EQ(GetDataDir(), RADVEX_BIN_DIR);
    const std::string beside = std::string(RADVEX_BIN_DIR) + "/setting.ini";
    // Run by a user who may not write the build's folder, it gets a copy of its own.
    EXPECT_EQ(GetSettingPath(),
              platform::IsReplaceable(beside) ? beside : config.path() + "/radvex/setting.ini");
    for (const char* name : {"radvex", "radvex-cli", "radvex-sim", "english.lang", "chinese.lang"})
        EXPECT_TRUE(std::filesystem::exists(std::string(RADVEX_BIN_DIR) + "/" + name)) << name;
    // rfind("test_", 0) returns 0 only for names that start with test_, so any test binary left in
    // the program folder fails this check.
    for (const auto& entry : std::filesystem::directory_iterator(RADVEX_BIN_DIR))
        EXPECT_NE(entry.path().filename().string().rfind("test_", 0), 0u) << entry.path();
    platform::SetProgramDirectoryOverride("");
}

// Trailing slashes are dropped ("/x/config//" gives "/x/config"). A relative or empty
// XDG_CONFIG_HOME is ignored, and the fallback appends /.config to HOME after stripping its
// trailing slash ("/home/u/" gives "/home/u/.config").
TEST(UserConfigDirectory, FollowsXdgConfigHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config"},
        {"/x/config//", "/home/u", "/x/config"},
        {"relative/config", "/home/u", "/home/u/.config"},  // relative: invalid, ignored
        {"", "/home/u/", "/home/u/.config"},
        {nullptr, "/home/u", "/home/u/.config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + c.home);
        // A new ScopedEnv per case puts both variables back at the end of each iteration.
        ScopedEnv env;
        env.Set("XDG_CONFIG_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(platform::GetUserConfigDirectory(), c.expected);
    }
}

TEST(InstalledDataDir, IsShareRadvexBesideTheProgramFolder) {
    // The last component of the program folder is replaced by share/radvex, but "." is kept and
    // ".." appended, giving "./../share/radvex" with no normalizing.
    EXPECT_EQ(InstalledDataDir("/usr/bin"), "/usr/share/radvex");
    EXPECT_EQ(InstalledDataDir("/tmp/root/usr/bin"), "/tmp/root/usr/share/radvex");
    EXPECT_EQ(InstalledDataDir("."), "./../share/radvex");
}

// Overwrites the fixture's minimal english.lang with the repository's real one, so warnings and
// message boxes built from language strings carry the program's wording. The throwing overload of
// copy_file is used, so an I/O error raises rather than returning false.
bool CopyRealEnglish(const std::string& folder) {
    return std::filesystem::copy_file(std::string(RADVEX_SOURCE_DIR) + "/data/english.lang",
                                      folder + "/english.lang",
                                      std::filesystem::copy_options::overwrite_existing);
}

// An installed tree: prefix/bin is the program directory, prefix/share/radvex holds the shipped
// files, and the user's configuration folder is separate.
class InstalledLayout : public ::testing::Test {
protected:
    // The bin folder stays empty, so no portable setting.ini is found. XDG_CONFIG_HOME keeps the
    // per-user copy inside the scratch tree, and LC_ALL=C.UTF-8 makes the empty language in
    // kShipped resolve to english whatever the host locale is.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Bin());
        fs::create_directories(Share());
        root_.Write("usr/share/radvex/setting.ini", kShipped);
        root_.Write("usr/share/radvex/english.lang",
                    "[Face]\ndisp=English\n[String]\nIDS_NEW_TEXT=from english\n");
        root_.Write("usr/share/radvex/chinese.lang", "[Face]\ndisp=Chinese\n");
        env_.Set("XDG_CONFIG_HOME", Config().c_str());
        env_.Set("LC_ALL", "C.UTF-8");
        platform::SetProgramDirectoryOverride(Bin());
    }
    void TearDown() override { platform::SetProgramDirectoryOverride(""); }

    std::string Bin() const { return root_.File("usr/bin"); }
    std::string Share() const { return root_.File("usr/share/radvex"); }
    std::string Config() const { return root_.File("config"); }
    std::string UserDir() const { return Config() + "/radvex"; }

    // The empty language lets the locale decide. The tests compare copies byte for byte against
    // this text.
    static inline const std::string kShipped =
        "[setup]\nlanguage=\ncom=1\n[ModelInfo]\ndata0=00400047\n";
    // Members are destroyed in reverse order, so env_ restores the environment before root_
    // removes the scratch tree.
    ScratchDir root_;
    ScopedEnv env_;
};

// The first SetupPaths finds no copy in config/radvex and makes one from the shipped file. It then
// writes com=7 and language=chinese into the copy and replaces the shipped file with com=2. The
// second SetupPaths still reads 7 from the copy and picks chinese, so the copy is neither
// refreshed nor overwritten.
TEST_F(InstalledLayout, FirstStartCopiesTheShippedSettingsAndLaterStartsKeepTheCopy) {
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetProgramDir(), Bin());
    EXPECT_EQ(GetDataDir(), Share());
    EXPECT_EQ(GetSettingPath(), UserDir() + "/setting.ini");
    EXPECT_EQ(ScratchDir::Read(GetSettingPath()), kShipped);
    EXPECT_EQ(GetLanguagePath(), Share() + "/english.lang");

    // Changes go to the copy only; the next start neither copies again nor reads the shipped
    // file, even when an upgrade has changed it.
    ASSERT_TRUE(platform::WritePrivateProfileString("setup", "com", "7", GetSettingPath()));
    ASSERT_TRUE(
        platform::WritePrivateProfileString("setup", "language", "chinese", GetSettingPath()));
    EXPECT_EQ(ScratchDir::Read(Share() + "/setting.ini"), kShipped);
    root_.Write("usr/share/radvex/setting.ini", "[setup]\ncom=2\n");
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetSettingPath(), UserDir() + "/setting.ini");
    EXPECT_EQ(platform::GetPrivateProfileInt("setup", "com", 0, GetSettingPath()), 7);
    EXPECT_EQ(GetLanguagePath(), Share() + "/chinese.lang");
}

// french.lang exists only in the user folder, yet the configured language resolves there. The
// user's english.lang has the same title as a shipped file, and EnumLanguages lists english from
// Share only, so the shipped file wins a title clash.
TEST_F(InstalledLayout, UserLanguageFilesJoinTheShippedOnes) {
    std::filesystem::create_directories(UserDir());
    root_.Write("config/radvex/setting.ini", "[setup]\nlanguage=french\n");
    root_.Write("config/radvex/french.lang", "[Face]\ndisp=Francais\n[String]\nIDS_X=x\n");
    // The same title as a shipped file: setting.ini could never tell the two apart.
    root_.Write("config/radvex/english.lang", "[Face]\ndisp=My English\n");
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetUserDataDir(), UserDir());
    EXPECT_EQ(GetLanguagePath(), UserDir() + "/french.lang");

    std::vector<std::string> listed;
    for (const auto& file : EnumLanguages()) listed.push_back(file.title + "=" + file.path);
    // Sorted so the comparison does not depend on the order EnumLanguages returns.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"chinese=" + Share() + "/chinese.lang",
                                                "english=" + Share() + "/english.lang",
                                                "french=" + UserDir() + "/french.lang"}));
    // A key the user's translation lacks comes from the shipped english.lang.
    EXPECT_EQ(LangStringOrEnglish("IDS_NEW_TEXT"), "from english");
}

// With config a regular file, the user folder cannot be created. SetupPaths still succeeds, the
// settings path is the shipped file itself, and no user data folder is reported.
TEST_F(InstalledLayout, WithoutAPlaceForTheCopyTheShippedFileIsStillRead) {
    // The configuration folder's name is taken by a file: no copy can be made.
    root_.Write("config", "not a folder");
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetSettingPath(), Share() + "/setting.ini");
    EXPECT_TRUE(GetUserDataDir().empty());
    EXPECT_EQ(GetLanguagePath(), Share() + "/english.lang");
}

// A setting.ini in bin makes bin the data folder and the settings file is used where it is. The
// language path still names bin/chinese.lang even though no such file exists there.
TEST_F(InstalledLayout, APortableFolderBesideTheProgramWinsAndIsUsedInPlace) {
    root_.Write("usr/bin/setting.ini", "[setup]\nlanguage=chinese\n");
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetDataDir(), Bin());
    EXPECT_EQ(GetSettingPath(), Bin() + "/setting.ini");
    EXPECT_EQ(GetLanguagePath(), Bin() + "/chinese.lang");
    EXPECT_TRUE(GetUserDataDir().empty());
    EXPECT_FALSE(std::filesystem::exists(UserDir()));
    EXPECT_TRUE(EnumLanguages().empty());  // the portable folder has no language files here
}

TEST_F(InstalledLayout, APortableFolderThisUserCannotWriteGetsAPerUserCopy) {
    // Root ignores the write bit removed below, so the case cannot be made for root.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
    root_.Write("usr/bin/setting.ini", "[setup]\nlanguage=chinese\n");
    std::filesystem::permissions(Bin(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // SetupPaths sees that the portable file cannot be replaced and copies it into the user
    // folder, while the data folder stays bin. Write permission is given back before ASSERT_TRUE,
    // so a failure cannot leave a folder the scratch cleanup cannot empty.
    const bool ok = SetupPaths();
    std::filesystem::permissions(Bin(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(ok);
    EXPECT_EQ(GetDataDir(), Bin());
    EXPECT_EQ(GetSettingPath(), UserDir() + "/setting.ini");
    EXPECT_EQ(ScratchDir::Read(GetSettingPath()), "[setup]\nlanguage=chinese\n");
}

// A per-user copy that cannot be read or replaced is not used: the shipped file is read, the
// program is told why, and a change is refused with a message instead of going anywhere. A
// folder standing where a file belongs (and the other way round) makes the case for root too;
// permissions only stop other users.
TEST_F(InstalledLayout, AnUnusablePerUserCopyIsNotUsedAndChangesAreReportedNotLost) {
    namespace fs = std::filesystem;
    // The shipped english.lang of the fixture lacks the program's texts.
    ASSERT_TRUE(CopyRealEnglish(Share()));
    const bool root = ::geteuid() == 0;
    const std::string own = UserDir() + "/setting.ini";
    // For each case, named is the path expected right after " cannot be used (" in the warning;
    // when it is the file itself the reason follows without a path.
    const struct {
        const char* name;
        bool asRoot;  // whether the case stops root too
        std::function<void()> make;
        std::string named;  // the file or folder the warning names
    } kCases[] = {
        {"a folder in place of the file", true, [&] { fs::create_directories(own); }, own},
        {"a file in place of the folder", true,
         [&] { fs::create_directories(Config()), root_.Write("config/radvex", "x"); }, UserDir()},
        {"a file in place of the config folder", true, [&] { root_.Write("config", "x"); },
         Config()},
        {"a file nobody may read", false,
         [&] {
             fs::create_directories(UserDir());
             root_.Write("config/radvex/setting.ini", kShipped);
             // perms::none leaves the copy unreadable even to its owner.
             fs::permissions(own, fs::perms::none);
         },
         own},
        {"a folder that cannot be written", false,
         [&] {
             fs::create_directories(UserDir());
             root_.Write("config/radvex/setting.ini", kShipped);
             fs::permissions(UserDir(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         UserDir()},
        {"a config folder where no copy can be made", false,
         [&] {
             fs::create_directories(Config());
             fs::permissions(Config(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         Config()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cases made only with permissions are skipped for root. The rest run as any user because
        // a file and a folder in each other's place stop root too.
        if (!c.asRoot && root) continue;
        c.make();
        ASSERT_TRUE(SetupPaths());
        EXPECT_EQ(GetSettingPath(), Share() + "/setting.ini");
        EXPECT_TRUE(GetUserDataDir().empty());
        const std::string warning = SettingsWarning();
        // The warning has to name the copy, the folder or file at fault, the shipped file being
        // read, and that changes will not be kept.
        EXPECT_NE(warning.find(own), std::string::npos) << warning;
        // The reason names the folder at fault; the file's own fault needs no second name.
        EXPECT_NE(warning.find(" cannot be used (" + (c.named == own ? "" : c.named + ": ")),
                  std::string::npos)
            << warning;
        EXPECT_NE(warning.find("read from " + Share() + "/setting.ini"), std::string::npos)
            << warning;
        EXPECT_NE(warning.find("will not be kept"), std::string::npos) << warning;

        // Neither a change through the program's writer nor a direct write of the settings
        // path reaches the shipped file, even for root; the writer says so.
        {
            // FakeDesktop collects message boxes instead of showing them. WriteSetting must refuse
            // and show exactly one box that names the unusable copy.
            FakeDesktop desktop;
            EXPECT_FALSE(WriteSetting("setup", "language", "chinese"));
            ASSERT_EQ(desktop.boxes.size(), 1u);
            EXPECT_NE(desktop.boxes[0].text.find("not kept"), std::string::npos);
            EXPECT_NE(desktop.boxes[0].text.find(own), std::string::npos);
        }
        EXPECT_FALSE(platform::WritePrivateProfileString("setup", "com", "9", GetSettingPath()));
        // The refusal reports EROFS, and the shipped file keeps its bytes. The settings path is
        // treated as read-only even where file permissions would let root write it.
        EXPECT_EQ(errno, EROFS);
        EXPECT_EQ(ScratchDir::Read(Share() + "/setting.ini"), kShipped);

        // Write and search permission are given back before remove_all, which cannot delete
        // entries inside a folder it may not write. The error_code overload ignores paths this
        // case never created.
        for (const std::string& path : {Config(), UserDir(), own}) {
            std::error_code ignored;
            fs::permissions(path, fs::perms::owner_all, ignored);
        }
        fs::remove_all(Config());
    }

    // Usable again: no warning, and changes are kept in the copy.
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetSettingPath(), own);
    EXPECT_EQ(SettingsWarning(), "");
    FakeDesktop desktop;
    EXPECT_TRUE(WriteSetting("setup", "com", "4"));
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(platform::GetPrivateProfileInt("setup", "com", 0, own), 4);
}

TEST_F(InstalledLayout, ASettingThatCannotBeWrittenIsReportedWithTheReason) {
    // The real english.lang supplies the wording checked in the message box below.
    ASSERT_TRUE(CopyRealEnglish(Share()));
    ASSERT_TRUE(SetupPaths());
    ASSERT_EQ(GetSettingPath(), UserDir() + "/setting.ini");
    // The copy turned into a folder while the program runs.
    std::filesystem::remove(GetSettingPath());
    // The copy is replaced by a folder after start-up, so the write fails even though SetupPaths
    // had found the copy usable.
    std::filesystem::create_directories(GetSettingPath());
    FakeDesktop desktop;
    EXPECT_FALSE(WriteSetting("setup", "com", "4"));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    // The box has to give the reason and the settings path the setting could not be saved in.
    EXPECT_NE(desktop.boxes[0].text.find("could not be saved in " + GetSettingPath()),
              std::string::npos)
        << desktop.boxes[0].text;
}

}  // namespace

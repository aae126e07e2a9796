#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "platform/core/ProgramDir.h"
#include "support/ScratchDir.h"

namespace {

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
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "(unset)") + " / " +
                     (c.lcMessages ? c.lcMessages : "(unset)") + " / " +
                     (c.lang ? c.lang : "(unset)"));
        EXPECT_EQ(DefaultLanguageForLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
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
        for (const auto& [name, value] : saved_) Set(name, value ? value->c_str() : nullptr);
    }

private:
    static void Set(const std::string& name, const char* value) {
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class SetupPathsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProgramDirectoryOverride(dir_.path()); }
    void TearDown() override { platform::SetProgramDirectoryOverride(""); }
    ScratchDir dir_;
};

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
        LocaleEnvironment env(c.lcAll, c.lang);
        const std::string settings = dir_.Write("setting.ini", c.settings);
        ASSERT_TRUE(SetupPaths());
        EXPECT_EQ(GetProgramDir(), dir_.path());
        EXPECT_EQ(GetSettingPath(), dir_.path() + "/setting.ini");
        EXPECT_EQ(GetLanguagePath(), dir_.path() + "/" + c.expectedTitle + ".lang");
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
        ScratchDir dir;
        platform::SetProgramDirectoryOverride(dir.path());
        dir.Write("setting.ini", std::string("[setup]\nlanguage=") + c.language + "\n");
        for (const auto& file : c.files) dir.Write(file, "[Face]\ndisp=" + file + "\n");
        ASSERT_TRUE(SetupPaths());
        EXPECT_EQ(GetLanguagePath(), dir.File(c.expected));
    }
    // A folder that happens to match is no language file.
    ScratchDir dir;
    platform::SetProgramDirectoryOverride(dir.path());
    dir.Write("setting.ini", "[setup]\nlanguage=English\n");
    std::filesystem::create_directory(dir.File("english.lang"));
    ASSERT_TRUE(SetupPaths());
    EXPECT_EQ(GetLanguagePath(), dir.File("English.lang"));
}

TEST_F(SetupPathsTest, MissingSettingsFileIsDetected) {
    EXPECT_FALSE(SetupPaths());
    EXPECT_EQ(GetSettingPath(), dir_.path() + "/setting.ini");
    EXPECT_TRUE(GetLanguagePath().empty());

    // A folder of that name is not a settings file either.
    std::filesystem::create_directory(dir_.File("setting.ini"));
    EXPECT_FALSE(SetupPaths());
    EXPECT_FALSE(std::filesystem::exists(dir_.File("english.lang")));
}

TEST_F(SetupPathsTest, LanguagePathCanBeChangedAfterStartUp) {
    dir_.Write("setting.ini", "[setup]\nlanguage=english\n");
    ASSERT_TRUE(SetupPaths());
    SetLanguagePath(dir_.File("chinese.lang"));
    EXPECT_EQ(GetLanguagePath(), dir_.File("chinese.lang"));
    EXPECT_EQ(GetSettingPath(), dir_.File("setting.ini"));
}

TEST(SetupPathsInstalled, FindsTheSettingsFileBesideTheProgram) {
    // The build copies setting.ini into the program directory, where the test programs run too.
    platform::SetProgramDirectoryOverride("");
    ASSERT_TRUE(SetupPaths()) << "no setting.ini in " << platform::GetProgramDirectory();
    EXPECT_EQ(std::filesystem::canonical(GetProgramDir()),
              std::filesystem::canonical(RADVEX_BIN_DIR));
}

}  // namespace

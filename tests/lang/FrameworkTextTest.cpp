// The framework's own questions and errors, and the toolkit's standard dialogs, in the chosen
// language.
#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "app/AppPaths.h"
#include "lang/LangString.h"
#include "lang/TranslateWindow.h"
#include "platform/core/Document.h"
#include "platform/core/FrameworkText.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/SerialDevice.h"
#include "platform/gui/ToolkitLanguage.h"
#include "support/FakeDesktop.h"
#include "support/ScratchDir.h"

namespace {

const char* const kFrameworkKeys[] = {
    "IDS_QT_LOCALE",        "IDS_SAVE_CHANGES",       "IDS_UNTITLED",
    "IDS_FILE_CANNOT_OPEN", "IDS_FILE_CANNOT_READ",   "IDS_FILE_CANNOT_SAVE",
    "IDS_FILE_NOT_REGULAR", "IDS_FILE_NO_READER",     "IDS_ERRNO_ENOENT",
    "IDS_ERRNO_EACCES",     "IDS_ERRNO_EISDIR",       "IDS_ERRNO_ENOTDIR",
    "IDS_ERRNO_ENOSPC",     "IDS_ERRNO_EROFS",        "IDS_ERRNO_EIO",
    "IDS_HELP_MISSING",     "IDS_PRINT_FAILED",       "IDS_PRINT_NO_PRINTER",
    "IDS_PRINT_CANNOT_WRITE", "IDS_PRINT_CANNOT_OPEN", "IDS_PRINT_NO_PAGE",
    "IDS_PRINT_ERROR",      "IDS_PORT_NO_DEVICE",     "IDS_PORT_BUSY",
    "IDS_PORT_DENIED_GROUP", "IDS_PORT_DENIED",       "IDS_PORT_NOT_SERIAL",
};

std::string Shipped(const std::string& name) {
    return std::string(RADVEX_SOURCE_DIR) + "/data/" + name + ".lang";
}

std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    const std::regex placeholder("%[1-9]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// Every translation has every key, and names the same file or reason the English names: a
// text that lost its %1 would tell the user that something failed but not what.
TEST(FrameworkTexts, ShippedLanguagesHaveEveryKeyWithItsPlaceholders) {
    for (const char* key : kFrameworkKeys) {
        SCOPED_TRACE(key);
        const std::string english =
            platform::GetPrivateProfileString("String", key, "", 1000, Shipped("english"));
        const std::string chinese =
            platform::GetPrivateProfileString("String", key, "", 1000, Shipped("chinese"));
        ASSERT_FALSE(english.empty());
        ASSERT_FALSE(chinese.empty());
        EXPECT_EQ(Placeholders(chinese), Placeholders(english));
    }
}

TEST(FrameworkTexts, PlaceholdersAreReplacedOnceAndInOrder) {
    const platform::TextLookup previous = platform::SetFrameworkTextLookup(nullptr);
    struct Case {
        const char* english;
        std::vector<std::string> args;  // at most two
        const char* expected;
    };
    const Case cases[] = {
        {"Cannot open \"%1\".", {"/tmp/a.qmd"}, "Cannot open \"/tmp/a.qmd\"."},
        {"%2 before %1", {"one", "two"}, "two before one"},
        // A file name that looks like a placeholder is the file's name, not a placeholder.
        {"Save changes to %1?", {"100%2.qmd", "X"}, "Save changes to 100%2.qmd?"},
        {"%1 and %3", {"a"}, "a and %3"},
        {"100% sure", {}, "100% sure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        const std::string text =
            c.args.size() == 2 ? platform::FrameworkText("NO_SUCH_KEY", c.english, {c.args[0], c.args[1]})
            : c.args.size() == 1 ? platform::FrameworkText("NO_SUCH_KEY", c.english, {c.args[0]})
                                 : platform::FrameworkText("NO_SUCH_KEY", c.english);
        EXPECT_EQ(text, c.expected);
    }
    platform::SetFrameworkTextLookup(previous);
}

// A program folder with the shipped language files and a third-party one made before the
// framework's keys existed.
class FrameworkLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramDirectoryOverride(dir_.path());
        std::filesystem::copy_file(Shipped("english"), dir_.File("english.lang"));
        std::filesystem::copy_file(Shipped("chinese"), dir_.File("chinese.lang"));
        dir_.Write("klingon.lang", "[Face]\ndisp=tlhIngan\n[String]\nIDS_PROMPT=ghel\n");
    }
    void TearDown() override {
        platform::SetToolkitLanguage("");
        platform::SetProgramDirectoryOverride("");
    }
    void Choose(const std::string& language) {
        dir_.Write("setting.ini", "[setup]\nlanguage=" + language + "\n");
        ASSERT_TRUE(SetupPaths());
    }

    ScratchDir dir_;
    FakeDesktop desktop_;
};

TEST_F(FrameworkLanguage, QuestionsAndErrorsFollowTheChosenLanguage) {
    struct Case {
        const char* language;
        const char* openError;     // the start of the failed open's message
        const char* reason;        // the reason it gives
        const char* saveQuestion;  // the start of the save-changes question
        const char* notSerial;     // why a port that is no serial device does not open
    };
    const Case cases[] = {
        {"chinese", "无法打开“", "文件或文件夹不存在", "是否保存对 ", "/dev/x：不是串口设备"},
        {"english", "Cannot open \"", "No such file or folder", "Save changes to ",
         "/dev/x: not a serial device"},
        // A translation without the keys shows the English of english.lang.
        {"klingon", "Cannot open \"", "No such file or folder", "Save changes to ",
         "/dev/x: not a serial device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Choose(c.language);
        desktop_.Clear();
        CDocument doc;
        const std::string missing = dir_.File("missing.qmd");
        EXPECT_FALSE(doc.OnOpenDocument(missing));
        ASSERT_EQ(desktop_.boxes.size(), 1u);
        const std::string& error = desktop_.boxes[0].text;
        EXPECT_EQ(error.rfind(c.openError, 0), 0u) << error;
        EXPECT_NE(error.find(missing), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        doc.SetPathName(dir_.File("radio.qmd"));
        doc.SetModifiedFlag(true);
        desktop_.answers.push_back(IDCANCEL);
        EXPECT_FALSE(doc.SaveModified());
        ASSERT_EQ(desktop_.boxes.size(), 2u);
        const std::string& question = desktop_.boxes[1].text;
        EXPECT_EQ(question.rfind(c.saveQuestion, 0), 0u) << question;
        EXPECT_NE(question.find(dir_.File("radio.qmd")), std::string::npos) << question;

        EXPECT_EQ(platform::DescribeOpenError("/dev/x", ENOTTY).message, c.notSerial);
    }
}

// The toolkit's own dialogs: a real file dialog (the toolkit's, not the desktop's) and the
// standard buttons of every message box.
TEST_F(FrameworkLanguage, TheToolkitsDialogsSwitchWithTheLanguage) {
    const std::string catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString() + "/qtbase_zh_CN.qm";
    if (!std::filesystem::exists(catalogue))
        GTEST_SKIP() << catalogue << " is not installed (scripts/install-deps installs it)";

    auto lookIn = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        return dialog.labelText(QFileDialog::LookIn).toStdString();
    };
    auto cancel = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString();
    };
    const std::string englishLookIn = lookIn();

    Choose("chinese");
    TranslateToolkit();
    EXPECT_EQ(platform::ToolkitLanguage(), "zh_CN");
    EXPECT_NE(lookIn(), englishLookIn);
    EXPECT_EQ(cancel(), "取消");

    // A language without a catalogue of its own (the third-party file names none: English)
    // takes the Chinese texts away again.
    Choose("klingon");
    TranslateToolkit();
    EXPECT_EQ(platform::ToolkitLanguage(), "");
    EXPECT_EQ(lookIn(), englishLookIn);
    EXPECT_EQ(cancel(), "Cancel");
}

}  // namespace

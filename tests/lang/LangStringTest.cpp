/*
 * Tests the language lookups against a scratch program folder whose setting.ini selects the
 * language "test", so each test writes its own test.lang and reads it back through LangString,
 * LangResource, LangList, LangChText and LangStringOrEnglish. The fixture points the program
 * directory at the scratch folder before SetupPaths runs, so the language path resolves inside it,
 * and TearDown clears that override again. The lookup tests cover escape expansion, byte limits
 * that cut only at whole UTF-8 characters, literal resources, lists that end at a gap, a missing
 * file and rereading after an edit. A second fixture reuses the same folder to check how
 * EnumLanguages finds language files and picks their display names.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/AppPaths.h"
#include "lang/LangString.h"
#include "platform/core/ProgramDir.h"
#include "support/ScratchDir.h"

namespace {

// Byte-limit tests repeat this character so that a cut in the middle of it would be visible.
const std::string kHan = "\xE4\xB8\xAD";  // one Chinese character, 3 bytes

class LangLookup : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramDirectoryOverride(dir_.path());
        dir_.Write("setting.ini", "[setup]\nlanguage=test\n");
        // setting.ini has to be written before SetupPaths, which derives the language path from
        // it.
        ASSERT_TRUE(SetupPaths());
        // "language=test" becomes test.lang in the program folder; the file itself does not exist
        // until WriteLanguage creates it.
        ASSERT_EQ(GetLanguagePath(), dir_.File("test.lang"));
    }
    // Without this reset, later tests would still resolve paths inside this test's scratch folder.
    void TearDown() override { platform::SetProgramDirectoryOverride(""); }
    void WriteLanguage(const std::string& content) { dir_.Write("test.lang", content); }
    ScratchDir dir_;
};

// Only \n and \t are escapes. Any other backslash stays as written, so "x\\ny" in the file gives
// x, a backslash, a newline and y: the first backslash is not followed by n or t, and the second
// starts a \n. Keys match without regard to case, enclosing quotes are dropped with the blanks
// inside them kept, and a missing key gives "Not Found".
TEST_F(LangLookup, StringEscapes) {
    WriteLanguage(
        "[String]\r\n"
        "two_lines=one\\ntwo\r\n"
        "tab=a\\tb\r\n"
        "backslash_backslash_n=x\\\\ny\r\n"
        "backslash_backslash_t=x\\\\ty\r\n"
        "other=C:\\data\\x\r\n"
        "trailing=end\\\r\n"
        "double=\\n\\n\r\n"
        "mixed=a\\tb\\nc\r\n"
        "empty=\r\n"
        "quoted=\"  padded  \"\r\n"
        "utf8=" +
        kHan + "\\n" + kHan + "\r\n");
    struct Case {
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"two_lines", "one\ntwo"},
        {"TWO_LINES", "one\ntwo"},
        {"tab", "a\tb"},
        {"backslash_backslash_n", "x\\\ny"},
        {"backslash_backslash_t", "x\\\ty"},
        {"other", "C:\\data\\x"},
        {"trailing", "end\\"},
        {"double", "\n\n"},
        {"mixed", "a\tb\nc"},
        {"empty", ""},
        {"quoted", "  padded  "},
        {"utf8", kHan + "\n" + kHan},
        {"missing", "Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(LangString(c.key), c.expected);
    }
}

// Each lookup reads a fixed number of bytes: 999 for strings, 1023 for resources and 29 for column
// headings and list entries. When the limit falls inside a 3-byte character, the whole character
// is dropped.
TEST_F(LangLookup, ByteLimitsCutWholeCharacters) {
    const std::string longAscii(1200, 'a');
    std::string longHan;
    for (int i = 0; i < 400; ++i) longHan += kHan;  // 1200 bytes
    WriteLanguage("[String]\nascii=" + longAscii + "\nhan=" + longHan +
                  // The limit applies to the text as stored, before escapes are expanded: the
                  // cut leaves a lone backslash, which is not an escape.
                  "\nescape_at_limit=" + std::string(998, 'b') + "\\n" + "\n[Resource]\n100=" +
                  longAscii + "\n101=" + longHan + "\n[ChText]\nIDS_ChText0=" + longHan +
                  "\n[ScanMode]\n0=" + longHan + "\n1=" + std::string(40, 'c') + "\n");

    // 1200 stored bytes are cut to 999.
    EXPECT_EQ(LangString("ascii"), std::string(999, 'a'));
    EXPECT_EQ(LangString("han").size(), 999u);  // 333 whole characters
    EXPECT_EQ(LangString("escape_at_limit"), std::string(998, 'b') + "\\");
    // The resource limit is larger: 1023 of the 1200 bytes are kept.
    EXPECT_EQ(LangResource(100), std::string(1023, 'a'));
    EXPECT_EQ(LangResource(101).size(), 1023u);  // 341 characters
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += kHan;
    EXPECT_EQ(LangChText(0), nine);  // 29 bytes would split the tenth character
    // List entries get the same 29-byte cut: nine characters (27 bytes) from the Chinese entry,
    // and 29 of the 40 c's.
    EXPECT_EQ(LangList("ScanMode"), (std::vector<std::string>{nine, std::string(29, 'c')}));
}

// Resources get no escape expansion: "About\nRadvex" keeps its backslash. Surrounding blanks are
// trimmed, and both an empty value and a missing id give "" rather than "Not Found".
TEST_F(LangLookup, ResourcesAreLiteral) {
    WriteLanguage("[Resource]\n1=OK\n100=About\\nRadvex\n1015=  Radvex 1.0  \n2=\n");
    struct Case {
        unsigned id;
        std::string expected;
    };
    const Case cases[] = {
        {1, "OK"}, {100, "About\\nRadvex"}, {1015, "Radvex 1.0"}, {2, ""}, {65535, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LangResource(c.id), c.expected);
    }
}

// LangList reads keys 0, 1, 2 and so on, and stops at the first key that is missing or empty.
// Section names ignore case, so "[scanmode]" is the ScanMode section, but it has no key 0 and
// therefore gives no entries.
TEST_F(LangLookup, ListsStopAtTheFirstGap) {
    WriteLanguage(
        "[MonitorKey]\n0=Monitor\n1=Scan\n3=never reached\n"
        "[scanmode]\n1=no entry 0\n"
        "[VoiceAnnunciation]\n0=Chinese\n1=\n2=not reached\n"
        "[Other]\n0=x\n");
    struct Case {
        const char* section;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"MonitorKey", {"Monitor", "Scan"}},
        {"ScanMode", {}},
        {"VoiceAnnunciation", {"Chinese"}},
        {"Missing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(LangList(c.section), c.expected);
    }
}

// LangChText(n) reads IDS_ChText<n> from [ChText], whatever its case; a missing heading is empty.
TEST_F(LangLookup, ColumnHeadings) {
    WriteLanguage("[ChText]\nIDS_ChText0=CH\nids_chtext10=Compander\n");
    EXPECT_EQ(LangChText(0), "CH");
    EXPECT_EQ(LangChText(10), "Compander");
    EXPECT_EQ(LangChText(5), "");
}

// With the file gone, each lookup returns its default: "Not Found" for strings and empty results
// for everything else.
TEST_F(LangLookup, MissingLanguageFile) {
    SetLanguagePath(dir_.File("nonexistent.lang"));
    EXPECT_EQ(LangString("IDS_WINDOWNAME"), "Not Found");
    EXPECT_EQ(LangResource(1), "");
    EXPECT_TRUE(LangList("MonitorKey").empty());
    EXPECT_EQ(LangChText(0), "");
}

// Nothing is cached between lookups: the second read sees the rewritten file.
TEST_F(LangLookup, EditsTakeEffectAtTheNextLookup) {
    WriteLanguage("[String]\nIDS_OFF=Off\n");
    EXPECT_EQ(LangString("IDS_OFF"), "Off");
    WriteLanguage("[String]\nIDS_OFF=Aus\n");
    EXPECT_EQ(LangString("IDS_OFF"), "Aus");
}

// Sorting by title makes the comparison independent of the order in which EnumLanguages returns
// the files.
std::vector<LanguageFile> SortedLanguages() {
    auto list = EnumLanguages();
    std::sort(list.begin(), list.end(),
              [](const LanguageFile& a, const LanguageFile& b) { return a.title < b.title; });
    return list;
}

// This fixture keeps the same scratch folder and setting.ini; neither setting.ini nor the
// unwritten test.lang is ever listed.
class LanguageEnumeration : public LangLookup {};

// Only entries named <title>.lang with a non-empty title that are files, or links to files, are
// listed. The title is the name without ".lang". A file without [Face] or without disp shows
// "-----", while a disp that is empty or blank leaves the file out.
TEST_F(LanguageEnumeration, ListsEveryLanguageFileWithItsName) {
    dir_.Write("english.lang", "[Face]\ndisp=English\n[String]\nIDS_OFF=Off\n");
    // CRLF line ends, blanks around '=' and enclosing quotes are all removed from the display
    // name.
    dir_.Write("chinese.lang", "[Face]\r\ndisp = \"" + kHan + "\xE6\x96\x87\"\r\n");
    dir_.Write("plain.lang", "[String]\nIDS_OFF=Off\n");   // no Face section
    dir_.Write("nodisp.lang", "[Face]\nname=whatever\n");  // Face without disp
    dir_.Write("hidden.lang", "[Face]\ndisp=\n");          // present but empty: left out
    dir_.Write("blank.lang", "[Face]\ndisp=   \n");        // blanks only: empty too
    dir_.Write("notes.txt", "[Face]\ndisp=Not a language\n");
    dir_.Write("old.lang.bak", "[Face]\ndisp=Backup\n");
    dir_.Write(".lang", "[Face]\ndisp=No title\n");
    std::filesystem::create_directory(dir_.File("folder.lang"));
    ASSERT_EQ(::symlink(dir_.File("english.lang").c_str(), dir_.File("linked.lang").c_str()), 0);

    const auto list = SortedLanguages();
    struct Expected {
        const char* title;
        std::string display;
    };
    const Expected expected[] = {
        {"chinese", kHan + "\xE6\x96\x87"},
        {"english", "English"},
        {"linked", "English"},
        {"nodisp", "-----"},
        {"plain", "-----"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(list[i].title, expected[i].title);
        EXPECT_EQ(list[i].display, expected[i].display);
        // Each path is the entry's own name in the folder, so linked.lang is reported as itself
        // and not as its target.
        EXPECT_EQ(list[i].path, dir_.File(std::string(expected[i].title) + ".lang"));
    }
}

// Two undistinguishable files, one of them completely empty, both stay in the list.
TEST_F(LanguageEnumeration, TwoFilesWithoutFaceBothShowDashes) {
    dir_.Write("a.lang", "[String]\nIDS_OFF=Off\n");
    dir_.Write("b.lang", "");
    const auto list = SortedLanguages();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].display, "-----");
    EXPECT_EQ(list[1].display, "-----");
}

TEST_F(LanguageEnumeration, DisplayNameIsLimitedTo99Bytes) {
    std::string longName;
    for (int i = 0; i < 40; ++i) longName += kHan;  // 120 bytes
    dir_.Write("long.lang", "[Face]\ndisp=" + longName + "\n");
    const auto list = EnumLanguages();
    ASSERT_EQ(list.size(), 1u);
    // 120 bytes are cut to 99, which here ends exactly after the 33rd character.
    EXPECT_EQ(list[0].display, longName.substr(0, 99));  // 33 whole characters
}

// The folder holds only setting.ini, so nothing is listed.
TEST_F(LanguageEnumeration, FolderWithoutLanguagesGivesNone) {
    EXPECT_TRUE(EnumLanguages().empty());
}

}  // namespace

namespace {

// Keys added after a translation was made read as English there; a key the translation has keeps
// its own value, even an empty one or one that happens to read "Not Found".
TEST_F(LangLookup, NewKeysFallBackToEnglish) {
    // The translation defines "empty" and "literal" on purpose, to show that any value it has wins
    // over English.
    WriteLanguage("[String]\nown=eigen\nempty=\nliteral=Not Found\n");
    // english.lang sits in the same folder as the translation; its values still get escape
    // expansion (\t becomes a tab).
    dir_.Write("english.lang", "[String]\nown=own\nonly_english=English\\ttext\nempty=E\n");
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"own", "eigen"},
        {"empty", ""},
        {"literal", "Not Found"},
        {"only_english", "English\ttext"},
        {"nowhere", "Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(LangStringOrEnglish(c.key), c.expected);
    }
    // The described lookup keeps its rule.
    EXPECT_EQ(LangString("only_english"), "Not Found");
}

}  // namespace

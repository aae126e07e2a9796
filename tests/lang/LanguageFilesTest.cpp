// Checks the language files that ship with Radvex: every key the program looks up is there, in
// every language, within the byte limits of its lookup, with menu shortcut hints that match the
// real shortcuts.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Profile.h"
#include "support/ScratchDir.h"

namespace {

// Every parameterised test runs once for each of these titles of data/<title>.lang.
const char* const kLanguages[] = {"english", "chinese"};

std::string LanguageFile(const std::string& name) {
    return std::string(RADVEX_SOURCE_DIR) + "/data/" + name + ".lang";
}

// A default that no real value equals, so a present-but-empty key is told from a missing one.
const char* const kMissing = "\x01missing";

// 4096 bytes is more than every limit checked (999, 1023), so an overlong value is read whole and
// fails the length check instead of being cut to fit.
std::string Read(const std::string& path, const std::string& section, const std::string& key) {
    return platform::GetPrivateProfileString(section, key, kMissing, 4096, path);
}

// A menu text shows its shortcut after a stored "\t"; shortcut is the text that must follow it.
struct Menu {
    const char* key;
    const char* shortcut;  // the accelerator of the command, or null when it has none
};
const Menu kMenus[] = {
    {"Menu_File", nullptr},
    {"Menu_Program", nullptr},
    {"Menu_Setting", nullptr},
    {"Menu_Help", nullptr},
    {"Menu_File_New", "Ctrl+N"},
    {"Menu_File_Open", "Ctrl+O"},
    {"Menu_File_Save", "Ctrl+S"},
    {"Menu_File_Save_As", nullptr},
    {"Menu_File_Print", "Ctrl+P"},
    {"Menu_File_Print_Preview", nullptr},
    {"Menu_File_Print_Setup", nullptr},
    {"Menu_App_Exit", nullptr},
    {"Menu_Program_ReadData", "Ctrl+R"},
    {"Menu_Program_WriteData", "Ctrl+W"},
    {"Menu_Setting_Port", "Ctrl+C"},
    {"Menu_Setting_Language", "Ctrl+L"},
    {"Menu_Help_Help", "F1"},
    {"Menu_App_About", nullptr},
};

const char* const kMessages[] = {
    "IDS_WINDOWNAME",
    "IDS_PROMPT",
    "IDS_WARN_CLEAR",
    "IDS_WARN_SAVE",
    "IDS_WARN_LOAD",
    "IDS_READDATA",
    "IDS_WRITEDATA",
    "IDS_PROMPT_READ",
    "IDS_PROMPT_WRITE",
    "IDS_PROMPT_READFAIL",
    "IDS_PROMPT_WRITEFAIL",
    "IDS_SEARCHCOMPORT",
    "IDS_ERROR",
    "IDS_ERROR_PORTCONN",
    "IDS_ERROR_TYPE",
    "IDS_CONFIRM",
    "IDS_CONFIRM_TYPE",
    "IDS_CONFIRM_FREQ",
    "IDS_OFF",
    "IDS_YES",
    "IDS_NO",
    "IDS_HIGH",
    "IDS_LOW",
    "IDS_WIDE",
    "IDS_NARROW",
};

// Each id has an IDS_TIP_<id> key holding a toolbar tip.
const unsigned kTipCommands[] = {57600, 57601, 57603, 32771, 32772, 57607, 32775};

const unsigned kResourceIds[] = {100,  1015, 101,  1020, 1021, 1031, 1035, 1025, 1047, 1024,
                                 1033, 1043, 1023, 1027, 1028, 1029, 1030, 1041, 1045, 1039,
                                 130,  1011, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,
                                 1012, 131,  1013, 132,  1010, 1,    2};
// The form has no caption and the transfer dialog gets its caption at run time.
const std::set<unsigned> kMayBeEmpty = {101, 132};

// entries is how many keys 0 to entries-1 must exist; the key numbered entries must be absent.
struct List {
    const char* section;
    int entries;
};
const List kLists[] = {{"MonitorKey", 4}, {"ScanMode", 2}, {"VoiceAnnunciation", 2}};

// The lead byte gives the number of continuation bytes: 0xxxxxxx has none, 110xxxxx one, 1110xxxx
// two, 11110xxx three. Any other lead, including a stray 10xxxxxx, fails.
bool IsValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // A sequence whose last continuation byte would lie past the end fails; for 中 at i = 0 in
        // a 3-byte string, 0 + 2 < 3 passes.
        if (extra < 0 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + extra;
    }
    return true;
}

class ShippedLanguage : public ::testing::TestWithParam<const char*> {
protected:
    std::string path_ = LanguageFile(GetParam());

    // Checks that the key is present (not kMissing), is non-empty unless allowed, and is no longer
    // in stored bytes than the lookup reads.
    void ExpectText(const std::string& section, const std::string& key, std::size_t limit,
                    bool mayBeEmpty = false) {
        const std::string value = Read(path_, section, key);
        SCOPED_TRACE("[" + section + "] " + key);
        ASSERT_NE(value, kMissing) << "missing";
        if (!mayBeEmpty) {
            EXPECT_FALSE(value.empty()) << "empty";
        }
        EXPECT_LE(value.size(), limit) << "longer than the lookup reads: \"" << value << "\"";
    }
};

// Each test instance is named after its language.
INSTANTIATE_TEST_SUITE_P(Data, ShippedLanguage, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });

// Sections and keys are compared in lower case because lookups ignore case. Lines starting with
// ';' are skipped, and any other line must be a section or contain '='.
TEST_P(ShippedLanguage, IsUtf8WithoutDuplicateKeys) {
    std::ifstream in(path_, std::ios::binary);
    ASSERT_TRUE(in) << path_;
    std::string line, section;
    std::map<std::string, std::set<std::string>> seen;
    std::set<std::string> sections;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        SCOPED_TRACE("line " + std::to_string(number));
        EXPECT_TRUE(IsValidUtf8(line));
        if (line.empty() || line[0] == ';') continue;
        auto lower = [](std::string s) {
            for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        if (line[0] == '[') {
            // The section name is the text between '[' and the first ']'.
            section = lower(line.substr(1, line.find(']') - 1));
            EXPECT_TRUE(sections.insert(section).second)
                << "section repeated: only the first counts";
            continue;
        }
        const auto eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << "not a key line: " << line;
        EXPECT_TRUE(seen[section].insert(lower(line.substr(0, eq))).second)
            << "key repeated: only the first counts: " << line;
        const std::string value = line.substr(eq + 1);
        // A value wholly inside matching quotes would lose them on lookup, as the quoted case in
        // the lookup tests shows.
        EXPECT_FALSE(value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
                     value.back() == value[0])
            << "enclosing quotes would be dropped: " << line;
    }
}

// The limits match the cuts the lookups make: 99 for the display name, 999 for strings, 1023 for
// resources and 29 for headings and list entries. Headings run from 0 to 10.
TEST_P(ShippedLanguage, HasEveryKeyFamily) {
    ExpectText("Face", "disp", 99);
    for (const char* key : kMessages) ExpectText("String", key, 999);
    for (unsigned id : kTipCommands) ExpectText("String", "IDS_TIP_" + std::to_string(id), 999);
    for (const auto& menu : kMenus) ExpectText("String", menu.key, 999);
    for (unsigned id : kResourceIds)
        ExpectText("Resource", std::to_string(id), 1023, kMayBeEmpty.count(id) > 0);
    for (int i = 0; i <= 10; ++i) ExpectText("ChText", "IDS_ChText" + std::to_string(i), 29);
    for (const auto& list : kLists) {
        for (int i = 0; i < list.entries; ++i) ExpectText(list.section, std::to_string(i), 29);
        // A further entry would appear in LangList's result, because the list only ends at a gap.
        EXPECT_EQ(Read(path_, list.section, std::to_string(list.entries)), kMissing)
            << list.section << " has more entries than the radio has values";
    }
}

TEST_P(ShippedLanguage, AboutBoxSecondLineIsTranslated) {
    // The About box's product line has no id of its own (65535); without the key every language
    // shows the built-in Chinese line there. The icon shares the id and keeps its picture.
    const std::string text = Read(path_, "Resource", "65535");
    ASSERT_NE(text, kMissing);
    EXPECT_FALSE(text.empty());
}

TEST_P(ShippedLanguage, ToolbarTipsFitTheTooltip) {
    // A tooltip shows 19 characters; a longer tip is cut in the middle of a word.
    for (unsigned id : kTipCommands) {
        const std::string text = Read(path_, "String", "IDS_TIP_" + std::to_string(id));
        std::size_t characters = 0;
        // Only UTF-8 lead bytes are counted, so each Chinese character counts once.
        for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
        EXPECT_LE(characters, 19u) << id << ": " << text;
    }
}

TEST_P(ShippedLanguage, MenuShortcutHintsMatchTheShortcuts) {
    for (const auto& menu : kMenus) {
        SCOPED_TRACE(menu.key);
        const std::string text = Read(path_, "String", menu.key);
        // Read returns the text as stored, before escape expansion, so the hint starts at the two
        // characters backslash and t, and substr(tab + 2) skips both.
        const auto tab = text.find("\\t");
        if (menu.shortcut == nullptr) {
            EXPECT_EQ(tab, std::string::npos) << "hint for a command without a shortcut: " << text;
        } else {
            ASSERT_NE(tab, std::string::npos) << "no shortcut hint: " << text;
            EXPECT_EQ(text.substr(tab + 2), menu.shortcut);
        }
    }
}

// Every message and the display name must differ between the two files.
TEST(ShippedLanguages, AreTranslations) {
    // Each file must speak its own language: the same key families, different words.
    const std::string english = LanguageFile("english"), chinese = LanguageFile("chinese");
    int same = 0, total = 0;
    for (const char* key : kMessages) {
        ++total;
        if (Read(english, "String", key) == Read(chinese, "String", key)) ++same;
    }
    EXPECT_EQ(same, 0) << "of " << total << " messages, some are not translated";
    EXPECT_NE(Read(english, "Face", "disp"), Read(chinese, "Face", "disp"));
}

}  // namespace

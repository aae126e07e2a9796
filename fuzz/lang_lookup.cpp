// The language lookups on a language file made of the fuzz bytes, and the enumeration of the
// language files of the program directory.
//
// Checks: every result stays within its byte limit (999 for texts, 1023 for resources, 29 for
// list entries and column headings, 99 for a language's display name); a value that is valid
// UTF-8 in the file never comes back with a character cut in half; a list ends at its first
// missing or empty entry; the enumeration lists the fuzzed file with a non-empty name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "fuzz/FuzzSupport.h"
#include "lang/LangString.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"

namespace {

// Well-formed sequences only as far as a cut matters: lead bytes and their continuation bytes.
bool IsValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3
                                : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// The value as the file holds it, without any limit (empty when missing).
std::string Raw(const std::string& section, const std::string& key) {
    return platform::GetPrivateProfileString(section, key, "", 1u << 24, GetLanguagePath());
}

void CheckText(const std::string& got, std::size_t limit, const std::string& raw,
               const char* what) {
    using fuzz::Check;
    using fuzz::Show;
    Check(got.size() <= limit, what, "over the limit: " + std::to_string(got.size()) + " bytes");
    Check(!IsValidUtf8(raw) || IsValidUtf8(got), what,
          "a character cut in half: " + Show(got) + " from " + Show(raw));
}

// Keys of the file's lines, so lookups meet existing entries.
std::vector<std::string> Keys(const std::string& content) {
    std::vector<std::string> keys;
    std::size_t pos = 0;
    while (pos < content.size()) {
        auto nl = content.find('\n', pos);
        if (nl == std::string::npos) nl = content.size();
        const std::string line = content.substr(pos, nl - pos);
        const auto eq = line.find('=');
        if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
        pos = nl + 1;
    }
    return keys;
}

void Setup() {
    static bool done = [] {
        const std::string dir = fuzz::ScratchDir();
        fuzz::WriteFile(dir + "/setting.ini", "[setup]\nlanguage=fuzz\n");
        platform::SetProgramDirectoryOverride(dir);
        if (!SetupPaths()) fuzz::Fail("program directory set up");
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::Check;
    Setup();
    FuzzedDataProvider in(data, size);
    const unsigned pick = in.ConsumeIntegral<std::uint16_t>();
    const unsigned id = in.ConsumeIntegral<std::uint32_t>();
    const int column = in.ConsumeIntegralInRange<int>(-2, 40);
    const std::string content = in.ConsumeRemainingBytesAsString();

    const std::string dir = fuzz::ScratchDir();
    const std::string path = dir + "/fuzz.lang";
    fuzz::WriteFile(path, content);
    SetLanguagePath(path);

    const auto keys = Keys(content);
    const std::string key = keys.empty() ? "IDS_PROMPT" : keys[pick % keys.size()];

    const std::string text = LangString(key);
    CheckText(text, 999, Raw("String", key), "LangString");
    if (Raw("String", key).empty())
        Check(text.empty() || text == "Not Found", "a missing or empty text is empty or Not Found");

    char* end = nullptr;
    const unsigned long keyId = std::strtoul(key.c_str(), &end, 10);
    for (unsigned rid : {id, static_cast<unsigned>(keyId), 65535u}) {
        const std::string r = LangResource(rid);
        CheckText(r, 1023, Raw("Resource", std::to_string(rid)), "LangResource");
    }

    for (const std::string& section : {std::string("VoiceAnnunciation"), std::string("MonitorKey"),
                                       std::string("ScanMode"), key}) {
        const auto list = LangList(section);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Check(!list[i].empty(), "a list holds no empty entry");
            CheckText(list[i], 29, Raw(section, std::to_string(i)), "LangList entry");
        }
        Check(Raw(section, std::to_string(list.size())).empty(),
              "a list ends at its first missing or empty entry");
    }

    for (int index : {column, 0, 10}) {
        const std::string heading = LangChText(index);
        CheckText(heading, 29, Raw("ChText", "IDS_ChText" + std::to_string(index)), "LangChText");
    }

    const std::string display = platform::GetPrivateProfileString("Face", "disp", "-----", 1u << 24, path);
    bool listed = false;
    for (const auto& lang : EnumLanguages()) {
        Check(!lang.title.empty() && !lang.display.empty(), "a listed language has names");
        if (lang.path == path) {
            listed = true;
            CheckText(lang.display, 99, display, "language display name");
        }
    }
    Check(listed == !display.empty(), "the file is listed unless its display name is empty");
    return 0;
}

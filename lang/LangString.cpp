#include "lang/LangString.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string_view>

#include "app/AppPaths.h"
#include "platform/core/Profile.h"

namespace {

constexpr std::size_t kStringBuffer = 1000;
constexpr std::size_t kResourceBuffer = 1024;
constexpr std::size_t kShortBuffer = 30;
constexpr std::size_t kDisplayBuffer = 100;

// Replaces every occurrence left to right without rescanning the replacement, so "\\n" (backslash,
// backslash, n) keeps its first backslash and turns the second pair into a line feed.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExpandEscapes(std::string text) {
    ReplaceAll(text, "\\n", "\n");
    ReplaceAll(text, "\\t", "\t");
    return text;
}

}  // namespace

std::string LangString(const std::string& key) {
    return ExpandEscapes(platform::GetPrivateProfileString("String", key, "Not Found",
                                                           kStringBuffer, GetLanguagePath()));
}

std::string LangStringOrEnglish(const std::string& key) {
    // A sentinel no language file holds tells a missing key from one whose value is "Not Found".
    static const std::string kMissing = "\x01missing";
    std::string text = platform::GetPrivateProfileString("String", key, kMissing, kStringBuffer,
                                                         GetLanguagePath());
    if (text == kMissing)
        text = platform::GetPrivateProfileString("String", key, "Not Found", kStringBuffer,
                                                 GetDataDir() + "/english.lang");
    return ExpandEscapes(std::move(text));
}

std::string LangFrameworkText(const std::string& key) {
    std::string text = LangStringOrEnglish(key);
    return text == "Not Found" ? std::string() : text;
}

std::string LangResource(unsigned id) {
    return platform::GetPrivateProfileString("Resource", std::to_string(id), "", kResourceBuffer,
                                             GetLanguagePath());
}

std::vector<std::string> LangList(const std::string& section) {
    const std::string path = GetLanguagePath();
    std::vector<std::string> entries;
    for (int i = 0;; ++i) {
        std::string entry =
            platform::GetPrivateProfileString(section, std::to_string(i), "", kShortBuffer, path);
        if (entry.empty()) break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string LangChText(int index) {
    return platform::GetPrivateProfileString("ChText", "IDS_ChText" + std::to_string(index), "",
                                             kShortBuffer, GetLanguagePath());
}

namespace {

void AddLanguagesOf(const std::string& dir, std::vector<LanguageFile>& languages) {
    constexpr std::string_view kExtension = ".lang";
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.empty() ? "/" : dir.c_str()),
                                               ::closedir);
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        // A name that is only the extension has no title to store in setting.ini.
        if (name.size() <= kExtension.size() ||
            name.substr(name.size() - kExtension.size()) != kExtension)
            continue;
        const std::string title(name.substr(0, name.size() - kExtension.size()));
        // setting.ini stores only the title, so of two files with one title only the first
        // found could ever be chosen again: the shipped one, as start-up prefers it too.
        bool known = false;
        for (const auto& language : languages) known = known || language.title == title;
        if (known) continue;
        const std::string path = dir + "/" + std::string(name);
        // Only regular files (also through a link): a directory is no language, and reading a
        // pipe or device would hang or make no sense.
        if (entry->d_type != DT_REG && !IsRegularFile(path)) continue;
        std::string display =
            platform::GetPrivateProfileString("Face", "disp", "-----", kDisplayBuffer, path);
        if (display.empty()) continue;
        languages.push_back({path, title, display});
    }
}

}  // namespace

std::vector<LanguageFile> EnumLanguages() {
    std::vector<LanguageFile> languages;
    AddLanguagesOf(GetDataDir(), languages);
    if (const std::string user = GetUserDataDir(); !user.empty()) AddLanguagesOf(user, languages);
    return languages;
}

#include "app/AppPaths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"

namespace {

struct Paths {
    std::mutex mutex;
    std::string programDir;
    std::string settingPath;
    std::string languagePath;
};

Paths& ThePaths() {
    static Paths paths;
    return paths;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "zh_CN", optionally followed by a codeset (".UTF-8", ".GB18030") or a modifier ("@...").
bool IsMainlandChineseLocale(std::string_view locale) {
    constexpr std::string_view kPrefix = "zh_CN";
    if (locale.substr(0, kPrefix.size()) != kPrefix) return false;
    return locale.size() == kPrefix.size() || locale[kPrefix.size()] == '.' ||
           locale[kPrefix.size()] == '@';
}

}  // namespace

std::string GetProgramDir() {
    auto& p = ThePaths();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!p.programDir.empty()) return p.programDir;
    }
    // Before start-up has run (a tool that only reads language files) the executable's folder
    // is the answer start-up would give.
    return platform::GetProgramDirectory();
}

std::string GetSettingPath() {
    auto& p = ThePaths();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.settingPath;
}

std::string GetLanguagePath() {
    auto& p = ThePaths();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.languagePath;
}

void SetLanguagePath(const std::string& path) {
    auto& p = ThePaths();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.languagePath = path;
}

std::string DefaultLanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && *value) return IsMainlandChineseLocale(value) ? "chinese" : "english";
    }
    return "english";
}

std::string DefaultLanguageName() {
    return DefaultLanguageForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                    std::getenv("LANG"));
}

bool SetupPaths() {
    const std::string dir = platform::GetProgramDirectory();
    const std::string settings = dir + "/setting.ini";
    {
        auto& p = ThePaths();
        std::lock_guard<std::mutex> lock(p.mutex);
        p.programDir = dir;
        p.settingPath = settings;
        p.languagePath.clear();
    }
    if (!IsRegularFile(settings)) return false;

    std::string name = platform::GetPrivateProfileString("setup", "language", "", 260, settings);
    // A file title never contains a slash; such a value would reach outside the program
    // directory, so it counts as naming no language.
    if (name.find('/') != std::string::npos) name.clear();
    if (name.empty()) name = DefaultLanguageName();
    SetLanguagePath(dir + "/" + name + ".lang");
    return true;
}

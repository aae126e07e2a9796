#include "app/AppPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "lang/LangString.h"
#include "platform/core/FrameworkText.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"

namespace {

struct Paths {
    std::mutex mutex;
    std::string programDir;
    std::string dataDir;
    std::string userDir;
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

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The language file named `name`.lang in dir. setting.ini comes from a platform whose file
// names ignore case, so `language=English` means english.lang: when no file has the exact
// name, the file whose name matches without regard to (ASCII) case is taken; of several such
// files, the first in byte order, so the choice never depends on the directory's order.
std::string LanguageFileIn(const std::string& dir, const std::string& name) {
    const std::string wanted = name + ".lang";
    const std::string exact = dir + "/" + wanted;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, error))) return exact;
    std::vector<std::string> matches;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string file = entry.path().filename().string();
        if (EqualIgnoringCase(file, wanted) && IsRegularFile(entry.path().string()))
            matches.push_back(file);
    }
    if (matches.empty()) return exact;
    return dir + "/" + *std::min_element(matches.begin(), matches.end());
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

std::string GetDataDir() {
    auto& p = ThePaths();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!p.dataDir.empty()) return p.dataDir;
    }
    return platform::GetProgramDirectory();
}

std::string GetUserDataDir() {
    auto& p = ThePaths();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.userDir;
}

std::string InstalledDataDir(const std::string& programDir) {
    const auto slash = programDir.rfind('/');
    const std::string prefix =
        slash == std::string::npos ? programDir + "/.." : programDir.substr(0, slash);
    return prefix + "/share/radvex";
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
    const std::string programDir = platform::GetProgramDirectory();
    std::string dataDir = programDir;
    bool shared = false;
    if (!IsRegularFile(programDir + "/setting.ini")) {
        const std::string installed = InstalledDataDir(programDir);
        if (IsRegularFile(installed + "/setting.ini")) {
            dataDir = installed;
            shared = true;
        }
    }
    std::string settings = dataDir + "/setting.ini";
    const bool found = IsRegularFile(settings);

    // The installed folder belongs to the package manager even for root, who could write it:
    // a change there would be lost at the next upgrade and would change every user's settings.
    std::string userDir;
    if (found && (shared || !platform::IsReplaceable(settings))) {
        const std::string config = platform::GetUserConfigDirectory();
        if (!config.empty()) {
            const std::string own = config + "/radvex/setting.ini";
            if (platform::CopyFileIfMissing(settings, own)) {
                settings = own;
                userDir = config + "/radvex";
            }
        }
    }
    {
        auto& p = ThePaths();
        std::lock_guard<std::mutex> lock(p.mutex);
        p.programDir = programDir;
        p.dataDir = dataDir;
        p.userDir = userDir;
        p.settingPath = settings;
        p.languagePath.clear();
    }
    // The framework's questions and errors follow the language from here on.
    platform::SetFrameworkTextLookup(&LangFrameworkText);
    if (!found) return false;

    std::string name = platform::GetPrivateProfileString("setup", "language", "", 260, settings);
    // A file title never contains a slash; such a value would reach outside the program
    // directory, so it counts as naming no language.
    if (name.find('/') != std::string::npos) name.clear();
    if (name.empty()) name = DefaultLanguageName();
    std::string language = LanguageFileIn(dataDir, name);
    if (!userDir.empty() && !IsRegularFile(language)) {
        const std::string own = LanguageFileIn(userDir, name);
        if (IsRegularFile(own)) language = own;
    }
    SetLanguagePath(language);
    return true;
}

#include "app/AppPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "lang/LangString.h"
#include "platform/core/Desktop.h"
#include "platform/core/FrameworkText.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"

namespace {

// What stands in the way of a settings file: the path at fault and the error, 0 for none.
struct Fault {
    std::string path;
    int error = 0;
};

struct Paths {
    std::mutex mutex;
    std::string programDir;
    std::string dataDir;
    std::string userDir;
    std::string settingPath;
    std::string languagePath;
    // The per-user settings file that could not be used, and why; empty when none.
    std::string unusedSettings;
    Fault unusedWhy;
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

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why no copy is at path although one was to be made there: the first folder on the way that
// is not a folder, or the folder that could not take a new entry.
Fault WhyNoCopy(const std::string& path) {
    std::string folder = FolderOf(path);
    struct stat st {};
    while (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT || folder == "/" || folder == ".") return {folder, errno};
        folder = FolderOf(folder);
    }
    if (!S_ISDIR(st.st_mode)) return {folder, ENOTDIR};
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return {folder, errno};
    return {path, ENOENT};
}

// No fault when the settings file at path can be read and replaced the way the settings writer
// replaces it. A folder standing in for a folder on the way, or for the file itself, is found
// as well as a permission, so the check means the same for root.
Fault WhyUnusable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return WhyNoCopy(path);
        if (error == ENOTDIR) {
            std::string folder = FolderOf(path);
            struct stat st {};
            while (::stat(folder.c_str(), &st) != 0 && folder != "/" && folder != ".")
                folder = FolderOf(folder);
            return {folder, ENOTDIR};
        }
        return {path, error};
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char byte = 0;
    const ssize_t got = regular ? ::read(fd, &byte, 1) : 0;
    const int readError = errno;
    ::close(fd);
    if (!regular) return {path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    if (got < 0) return {path, readError};
    if (::access(path.c_str(), W_OK) != 0) return {path, errno};
    const std::string folder = FolderOf(path);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return {folder, errno};
    return {};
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

namespace {

// The per-user file not in use and why, as the user reads it ("" when the copy is in use).
std::pair<std::string, std::string> UnusedSettings() {
    std::string file;
    Fault why;
    {
        auto& p = ThePaths();
        std::lock_guard<std::mutex> lock(p.mutex);
        file = p.unusedSettings;
        why = p.unusedWhy;
    }
    // The error's text comes from the language file, whose path is behind the same lock.
    if (file.empty()) return {};
    const std::string error = platform::ErrorText(why.error);
    return {file, why.path == file ? error : why.path + ": " + error};
}

}  // namespace

std::string SettingsWarning() {
    const auto [file, why] = UnusedSettings();
    if (file.empty()) return {};
    return platform::FrameworkText("IDS_SETTINGS_UNUSABLE",
                                   "The settings file %1 cannot be used (%2). The settings are "
                                   "read from %3 instead, and changes to them will not be kept.",
                                   {file, why, GetSettingPath()});
}

bool WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
    const std::string path = GetSettingPath();
    if (platform::WritePrivateProfileString(section, key, value, path)) return true;
    const int error = errno;
    const auto [file, why] = UnusedSettings();
    const std::string text =
        file.empty()
            ? platform::FrameworkText("IDS_SETTING_NOT_SAVED",
                                      "This change of the settings could not be saved in %1 (%2).",
                                      {path, platform::ErrorText(error)})
            : platform::FrameworkText(
                  "IDS_SETTING_NOT_KEPT",
                  "This change of the settings is not kept: the settings file %1 cannot be used "
                  "(%2).",
                  {file, why});
    platform::Desktop& desktop = platform::TheDesktop();
    desktop.MessageBox(text, desktop.ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    return false;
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
    std::string unused;
    Fault why;
    if (found && (shared || !platform::IsReplaceable(settings))) {
        const std::string config = platform::GetUserConfigDirectory();
        if (!config.empty()) {
            const std::string own = config + "/radvex/setting.ini";
            platform::CopyFileIfMissing(settings, own);
            why = WhyUnusable(own);
            if (why.error == 0) {
                settings = own;
                userDir = config + "/radvex";
            } else {
                unused = own;
            }
        }
    }
    // The shipped file read in place of the user's own is never changed: a change there would
    // reach every user (root can write it) and be undone by the next upgrade.
    platform::SetUnwritableProfile(unused.empty() ? std::string() : settings);
    {
        auto& p = ThePaths();
        std::lock_guard<std::mutex> lock(p.mutex);
        p.programDir = programDir;
        p.dataDir = dataDir;
        p.userDir = userDir;
        p.settingPath = settings;
        p.languagePath.clear();
        p.unusedSettings = unused;
        p.unusedWhy = why;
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

#pragma once
// Text lookups in the active language file (the language path of app/AppPaths.h). Each lookup
// sees the file as it is now (platform/core/Profile.h), so an edited file takes effect at the
// next one.
#include <string>
#include <vector>

// Section String. "\n" and "\t" become line feed and tab; a missing key or file gives
// "Not Found"; a key with an empty value gives the empty text. At most 999 bytes.
std::string LangString(const std::string& key);

// For texts Radvex has beyond the original program's: like LangString, but a key the active
// language file lacks (a third-party translation made before the key existed) gives the value of
// english.lang in the data directory, and "Not Found" only when that lacks it too.
std::string LangStringOrEnglish(const std::string& key);

// The framework's own texts (platform/core/FrameworkText.h) from the language files: like
// LangStringOrEnglish, but "" when neither file has the key, so the framework's English stands.
std::string LangFrameworkText(const std::string& key);

// Section Resource, keyed by the decimal id; taken literally, empty when missing. At most 1023
// bytes.
std::string LangResource(unsigned id);

// The entries "0", "1", ... of a list section (VoiceAnnunciation, MonitorKey, ScanMode), up to
// the first missing or empty one. At most 29 bytes each.
std::vector<std::string> LangList(const std::string& section);

// Section ChText, key "IDS_ChText<index>": heading of channel-table column index; empty when
// missing. At most 29 bytes.
std::string LangChText(int index);

struct LanguageFile {
    std::string path;     // full path of the file
    std::string title;    // file name without ".lang": what setting.ini stores as `language`
    std::string display;  // `disp` of section Face, "-----" when it has none
};

// The "*.lang" files of the data directory in the order the file system lists them, then those of
// the user's own folder (GetUserDataDir) whose title no shipped file has. Directories are
// skipped, and so is a file whose `disp` is present but empty.
std::vector<LanguageFile> EnumLanguages();

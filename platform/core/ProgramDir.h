#pragma once
#include <string>

namespace platform {

// The folder of the running executable (from /proc/self/exe), without a trailing slash.
std::string GetProgramDirectory();

// Points GetProgramDirectory at another folder (tests); an empty path restores the real one.
void SetProgramDirectoryOverride(const std::string& directory);

// The user's configuration folder of the XDG base directories: $XDG_CONFIG_HOME when it is an
// absolute path, else $HOME/.config (the home folder of the password database when HOME is unset
// or empty). Empty when there is no home folder at all.
std::string GetUserConfigDirectory();

// Whether this process may replace the file at path the way the settings writer does: the file
// and the folder holding it (the replacement is a new file renamed over it) are both writable.
bool IsReplaceable(const std::string& path);

// Copies the regular file from into to, creating to's missing folders (mode 0700, as the XDG base
// directories ask for), unless to exists already: an existing file is never touched, so two
// programs starting at once make one copy. The copy appears whole or not at all. Returns true
// when to holds a copy made now or earlier by a concurrent caller.
bool CopyFileIfMissing(const std::string& from, const std::string& to);

}  // namespace platform

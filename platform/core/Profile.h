#pragma once
// Private-profile (INI) files, read and written at the moment of use. A file is parsed once and
// reused while its device, inode, size and modification time stay the same (one stat per look-up),
// so an edit, by this API or any other program, takes effect at the next look-up.
// Rules: section and key names match without regard to ASCII case, blanks trimmed; the first
// matching section and key win; a line without '=' is no value; blanks around a value are dropped
// and one pair of matching enclosing quotes (" or ') removed; no inline comments; a value is cut
// to size - 1 bytes, never inside a UTF-8 character; missing file/section/key gives the default
// (trailing blanks dropped). Writes change one line in place (or append the key to its section,
// or the section to the file), keep every other line and the line-ending style, and replace the
// file atomically. Writers, in this process or others, take turns, so none loses another's
// change.
#include <string>

namespace platform {

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t size,
                                    const std::string& path);

// Skips leading blanks, takes one sign and the digits up to the first other character; gives
// the default only when the key is missing or its value empty.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path);

// Returns false (with errno kept) when the file cannot be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);

// Has WritePrivateProfileString refuse, with EROFS, to change the file at path (through any
// link to it): a file this process reads but must leave as it is. An empty path lifts it.
void SetUnwritableProfile(const std::string& path);

// Cuts text to at most maxBytes bytes without splitting a UTF-8 character.
std::string Utf8Truncate(const std::string& text, std::size_t maxBytes);

}  // namespace platform

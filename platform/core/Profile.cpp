#include "platform/core/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/TempFile.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

std::string_view TrimRight(std::string_view s) {
    const auto last = s.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// One physical line of the file: its text without the terminator, and the terminator as found
// ("\r\n", "\n" or nothing for a last line without one), so that untouched lines are written back
// byte for byte.
struct Line {
    std::string text;
    std::string eol;
};

std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const auto nl = content.find('\n', pos);
        if (nl == std::string::npos) {
            lines.push_back({content.substr(pos), ""});
            break;
        }
        std::size_t end = nl;
        std::string eol = "\n";
        if (end > pos && content[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        lines.push_back({content.substr(pos, end - pos), eol});
        pos = nl + 1;
    }
    return lines;
}

// The text a line means: a byte-order mark in front of the first line is not part of it.
std::string_view Meaning(const std::vector<Line>& lines, std::size_t index) {
    std::string_view text = lines[index].text;
    if (index == 0 && text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());
    return text;
}

std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    const auto close = line.find(']');
    if (close != std::string_view::npos) line = line.substr(0, close);
    return Trim(line);
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> KeyValue(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Entry{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a key stands in the file: the first section of that name, the first key of that name
// inside it. Later sections of the same name are not looked at.
struct Location {
    bool sectionFound = false;
    std::size_t sectionLine = 0;
    std::size_t sectionEnd = 0;  // index of the next section's header, or lines.size()
    std::optional<std::size_t> keyLine;
};

Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location loc;
    const auto wantedSection = Trim(section);
    const auto wantedKey = Trim(key);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(Meaning(lines, i));
        if (!loc.sectionFound) {
            if (name && EqualNoCase(*name, wantedSection)) {
                loc.sectionFound = true;
                loc.sectionLine = i;
                loc.sectionEnd = lines.size();
            }
            continue;
        }
        if (name) {
            loc.sectionEnd = i;
            break;
        }
        if (loc.keyLine) continue;
        const auto entry = KeyValue(Meaning(lines, i));
        if (entry && !entry->key.empty() && EqualNoCase(entry->key, wantedKey)) loc.keyLine = i;
    }
    return loc;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A file's keys as a look-up finds them: for the first section of each name, the first key of
// each name in it with its value unquoted. Names are kept in ASCII lower case.
struct ParsedFile {
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;

    explicit ParsedFile(const std::string& content) {
        const auto lines = SplitLines(content);
        std::unordered_map<std::string, std::string>* current = nullptr;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto meaning = Meaning(lines, i);
            if (const auto name = SectionName(meaning)) {
                const auto [it, isNew] = sections.try_emplace(LowerAscii(*name));
                // A later section of a name already seen is never looked at.
                current = isNew ? &it->second : nullptr;
                continue;
            }
            if (current == nullptr) continue;
            const auto entry = KeyValue(meaning);
            if (!entry || entry->key.empty()) continue;
            current->try_emplace(LowerAscii(entry->key), Unquote(entry->value));
        }
    }

    std::optional<std::string> Value(std::string_view section, std::string_view key) const {
        const auto s = sections.find(LowerAscii(Trim(section)));
        if (s == sections.end()) return std::nullopt;
        const auto k = s->second.find(LowerAscii(Trim(key)));
        if (k == s->second.end()) return std::nullopt;
        return k->second;
    }
};

// What makes a file another one: a write through this API renames a new file into place (a new
// inode), an editor that rewrites it in place changes its modification time or its size. The
// change time also catches a rewrite whose modification time was set back to what it was.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSec = 0;
    long modifiedNsec = 0;
    std::int64_t changedSec = 0;
    long changedNsec = 0;

    static FileIdentity Of(const struct stat& st) {
        return {st.st_dev,
                st.st_ino,
                st.st_size,
                static_cast<std::int64_t>(st.st_mtim.tv_sec),
                st.st_mtim.tv_nsec,
                static_cast<std::int64_t>(st.st_ctim.tv_sec),
                st.st_ctim.tv_nsec};
    }
    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modifiedSec == o.modifiedSec && modifiedNsec == o.modifiedNsec &&
               changedSec == o.changedSec && changedNsec == o.changedNsec;
    }
};

// A file modified this recently may be modified again within the same tick of the file system's
// clock and keep its size, which its identity would not show; it is read afresh until it is
// older. Two seconds also covers file systems that keep whole or even seconds.
constexpr std::int64_t kRacyNsec = 2'000'000'000;

// Parsed files, so that a look-up costs one stat while the file stays the same. Shared by the
// window and the transfer worker: entries are handed out as shared pointers to constant data,
// and the lock is held only to find or store one.
class ParsedFileCache {
public:
    static ParsedFileCache& Instance() {
        static ParsedFileCache cache;
        return cache;
    }

    // The parsed file at path, or null when it cannot be read. What is not a regular file (a
    // pipe, say) is read afresh every time, as it cannot be told apart from its next content.
    std::shared_ptr<const ParsedFile> Get(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return nullptr;
        if (!S_ISREG(st.st_mode)) {
            const auto content = ReadFile(path);
            return content ? std::make_shared<const ParsedFile>(*content) : nullptr;
        }
        const FileIdentity identity = FileIdentity::Of(st);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& e : entries_) {
                if (e.path != path) continue;
                if (e.identity == identity) {
                    e.lastUse = ++useCounter_;
                    return e.parsed;
                }
                break;
            }
        }
        return Load(path);
    }

    void Forget(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return e.path == path; }),
                       entries_.end());
    }

private:
    struct Entry {
        std::string path;
        FileIdentity identity;
        std::shared_ptr<const ParsedFile> parsed;
        std::uint64_t lastUse = 0;
    };
    // The settings file, the language in use, English beside it, and the languages the
    // selection dialog lists.
    static constexpr std::size_t kMaxEntries = 16;

    // Reads the file through one descriptor, so the identity stored is that of the content.
    std::shared_ptr<const ParsedFile> Load(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        std::string content;
        bool ok = ::fstat(fd, &st) == 0;
        char buffer[65536];
        while (ok) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            content.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        if (!ok) return nullptr;
        auto parsed = std::make_shared<const ParsedFile>(content);

        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const std::int64_t age =
            (static_cast<std::int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 +
            (now.tv_nsec - st.st_mtim.tv_nsec);
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.path == path; });
        if (age < kRacyNsec) {
            if (it != entries_.end()) entries_.erase(it);
            return parsed;
        }
        if (it == entries_.end()) {
            if (entries_.size() >= kMaxEntries)
                entries_.erase(std::min_element(
                    entries_.begin(), entries_.end(),
                    [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
            entries_.push_back({path, {}, {}, 0});
            it = entries_.end() - 1;
        }
        it->identity = FileIdentity::Of(st);
        it->parsed = parsed;
        it->lastUse = ++useCounter_;
        return parsed;
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t useCounter_ = 0;
};

// The raw value of a key, or nothing when the file, the section or the key is missing.
std::optional<std::string> Lookup(const std::string& section, const std::string& key,
                                  const std::string& path) {
    const auto parsed = ParsedFileCache::Instance().Get(path);
    if (!parsed) return std::nullopt;
    return parsed->Value(section, key);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Writes are read-modify-write of the whole file; one lock keeps two threads of this process
// from losing each other's change.
std::mutex& WriteMutex() {
    static std::mutex m;
    return m;
}

// The file of SetUnwritableProfile, as WritePrivateProfileString resolves its target; guarded
// by WriteMutex.
std::string& UnwritableTarget() {
    static std::string target;
    return target;
}

// The file a write through path replaces: the one a link points to, not the link itself.
std::string WriteTarget(const std::string& path) {
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    return target;
}

std::string Directory(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The same for writers in other processes (another instance of the program): they take turns
// through a lock on the file's folder, which a write does not replace as it does the file.
// Nothing is locked where the file system has no locks.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Writes content into a temporary file beside the target and renames it over the target, so a
// reader sees either the old or the new file and a failed write leaves the old one intact.
bool ReplaceFile(const std::string& target, const std::string& content, mode_t mode) {
    std::string temp;
    const int fd = CreateTempBeside(target, 0600, temp);
    if (fd < 0) return false;
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        errno = err;
        return false;
    };
    if (::fchmod(fd, mode) != 0) return fail(errno);
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    // Renamed while still open, and so locked: an unlocked temporary file is taken for the
    // leftover of a killed writer and removed by the next write.
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    ::close(fd);
    return true;
}

}  // namespace

void SetUnwritableProfile(const std::string& path) {
    std::lock_guard<std::mutex> lock(WriteMutex());
    UnwritableTarget() = path.empty() ? std::string() : WriteTarget(path);
}

std::string Utf8Truncate(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    // The first byte left out is a continuation byte: the character it belongs to started
    // before the cut, so it goes too. A UTF-8 character has at most three continuation bytes;
    // beyond that the text is not UTF-8 and is cut where the limit falls.
    for (int back = 0; back < 4 && cut > 0; ++back) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) break;
        --cut;
    }
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = maxBytes;
    return text.substr(0, cut);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t size,
                                    const std::string& path) {
    if (size == 0) return {};
    auto value = Lookup(section, key, path);
    if (!value) value = std::string(TrimRight(defaultValue));
    return Utf8Truncate(*value, size - 1);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path) {
    const auto value = Lookup(section, key, path);
    if (!value || value->empty()) return defaultValue;
    std::string_view s = *value;
    while (!s.empty() && kBlanks.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Out-of-range values saturate instead of wrapping into a different, plausible setting.
    constexpr unsigned long long kCap = static_cast<unsigned long long>(INT_MAX) + 1;
    unsigned long long magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude > kCap) magnitude = kCap;
    }
    if (negative) return magnitude >= kCap ? INT_MIN : -static_cast<int>(magnitude);
    return magnitude >= kCap ? INT_MAX : static_cast<int>(magnitude);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    // A line break in any part would write extra lines into the file (a section or key the
    // caller never meant); a ']' in the section name or '=' in the key could not be read back,
    // and a key starting with '[' would be written as a section header that hides the keys
    // below it.
    const auto sectionName = Trim(section);
    const auto keyName = Trim(key);
    if (sectionName.empty() || keyName.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || sectionName.find(']') != std::string_view::npos ||
        keyName.find('=') != std::string_view::npos || keyName.front() == '[') {
        errno = EINVAL;
        return false;
    }

    std::lock_guard<std::mutex> lock(WriteMutex());

    const std::string target = WriteTarget(path);
    if (!UnwritableTarget().empty() && target == UnwritableTarget()) {
        errno = EROFS;
        return false;
    }
    const FolderLock folderLock(Directory(target));

    mode_t mode = 0644;
    std::string content;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        mode = st.st_mode & 07777;
        const auto existing = ReadFile(target);
        if (!existing) return false;
        content = *existing;
    } else if (errno != ENOENT) {
        return false;
    }

    auto lines = SplitLines(content);
    const std::string eol = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const auto loc = Find(lines, section, key);

    if (loc.keyLine) {
        Line& line = lines[*loc.keyLine];
        // Keep the line's indentation and its spelling of the key.
        const auto meaning = Meaning(lines, *loc.keyLine);
        const std::string prefix = line.text.substr(0, line.text.size() - meaning.size());
        const auto eq = meaning.find('=');
        const auto before = TrimRight(meaning.substr(0, eq));
        line.text = prefix + std::string(before) + "=" + value;
    } else {
        const std::string newLine = std::string(keyName) + "=" + value;
        if (loc.sectionFound) {
            // After the section's last non-blank line, so blank separator lines stay before the
            // next section.
            std::size_t insertAt = loc.sectionLine + 1;
            for (std::size_t i = loc.sectionEnd; i > loc.sectionLine + 1; --i) {
                if (!Trim(lines[i - 1].text).empty()) {
                    insertAt = i;
                    break;
                }
            }
            if (lines[insertAt - 1].eol.empty()) lines[insertAt - 1].eol = eol;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{newLine, eol});
        } else {
            if (!lines.empty()) {
                if (lines.back().eol.empty()) lines.back().eol = eol;
                if (!Trim(Meaning(lines, lines.size() - 1)).empty()) lines.push_back({"", eol});
            }
            lines.push_back({"[" + std::string(sectionName) + "]", eol});
            lines.push_back({newLine, eol});
        }
    }

    std::string out;
    out.reserve(content.size() + key.size() + value.size() + section.size() + 8);
    for (const auto& line : lines) out += line.text + line.eol;
    if (out == content) return true;
    // A reader racing this write sees the old or the new file, each under its own identity;
    // dropping the entries only spares the next look-up a stat that would find it changed.
    ParsedFileCache::Instance().Forget(path);
    ParsedFileCache::Instance().Forget(target);
    const bool written = ReplaceFile(target, out, mode);
    ParsedFileCache::Instance().Forget(path);
    ParsedFileCache::Instance().Forget(target);
    return written;
}

}  // namespace platform

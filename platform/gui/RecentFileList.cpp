/*
 * Keeps a bounded, newest-first list of absolute file paths in memory and mirrors it to an ini
 * file through the platform profile functions. ReadList loads keys File1 to FileN, Add and Remove
 * change the list and write it back at once, and GetDisplayName builds menu text from an entry.
 * The store path combines the configuration directory, the key name and the application name.
 */
#include "platform/gui/RecentFileList.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Profile.h"

namespace {

constexpr const char* kSection = "Recent File List";
constexpr std::size_t kMaxDisplay = 48;

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; a relative or empty one falls back to HOME, and
    // without HOME to the current directory.
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config";
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // A path that cannot be made absolute is stored as given.
    if (ec) return path;
    return p.lexically_normal().string();
}

// Cuts a long path in the middle, keeping the file name whole where possible.
std::string Shorten(const std::string& path) {
    if (path.size() <= kMaxDisplay) return path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash);
    // A file name too long to fit beside a head part is shown alone behind the dots.
    if (name.size() + 4 >= kMaxDisplay) return "..." + name;
    // Example: a 60-character path whose name "/report.dat" has 11 characters keeps its first 48 -
    // 11 - 3 = 34 characters, so the result is exactly 48 long; the loop below steps back over
    // UTF-8 continuation bytes so the cut never splits a character.
    std::size_t head = kMaxDisplay - name.size() - 3;
    while (head > 0 && (static_cast<unsigned char>(path[head]) & 0xC0) == 0x80) --head;
    return path.substr(0, head) + "..." + name;
}

}  // namespace

CRecentFileList::CRecentFileList(std::string keyName, std::string appName, std::size_t size)
    : m_keyName(std::move(keyName)), m_appName(std::move(appName)), m_size(size) {}

std::string CRecentFileList::StorePath() const {
    return ConfigHome() + "/" + m_keyName + "/" + m_appName + ".ini";
}

void CRecentFileList::ReadList() {
    m_files.clear();
    const std::string store = StorePath();
    for (std::size_t i = 0; i < m_size; ++i) {
        const std::string path = platform::GetPrivateProfileString(
            kSection, "File" + std::to_string(i + 1), "", 4096, store);
        // Missing or empty keys are skipped, so gaps in the numbering do not end the list, and a
        // path stored twice is kept once.
        if (path.empty()) continue;
        bool duplicate = false;
        for (const std::string& f : m_files) duplicate = duplicate || f == path;
        if (!duplicate) m_files.push_back(path);
    }
}

bool CRecentFileList::WriteList() const {
    const std::string store = StorePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(store).parent_path(), ec);
    bool ok = true;
    for (std::size_t i = 0; i < m_size; ++i) {
        // Every key up to the size is written, unused ones as empty strings, so entries removed
        // from the list do not come back on the next ReadList.
        const std::string value = i < m_files.size() ? m_files[i] : std::string();
        // The write comes before && ok so that one failing key does not stop the rest from being
        // written.
        ok = platform::WritePrivateProfileString(kSection, "File" + std::to_string(i + 1), value,
                                                 store) && ok;
    }
    return ok;
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_size == 0) return;
    const std::string full = Absolute(path);
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (*it == full) {
            m_files.erase(it);
            break;
        }
    }
    m_files.insert(m_files.begin(), full);
    if (m_files.size() > m_size) m_files.resize(m_size);
    WriteList();
}

void CRecentFileList::Remove(std::size_t index) {
    if (index >= m_files.size()) return;
    m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
    WriteList();
}

std::string CRecentFileList::GetDisplayName(std::size_t index) const {
    if (index >= m_files.size()) return {};
    std::string text = Shorten(m_files[index]);
    // A literal '&' in a path must not become a mnemonic.
    std::string escaped;
    for (char c : text) {
        if (c == '&') escaped += '&';
        escaped += c;
    }
    // The entry number after '&' becomes the menu mnemonic; for the tenth entry that is "&10",
    // whose mnemonic is '1'.
    return "&" + std::to_string(index + 1) + " " + escaped;
}

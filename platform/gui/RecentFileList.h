#pragma once
// The recent-file list: the most recently opened or saved data files, newest first, kept per user
// in "<config>/<key name>/<application>.ini" (config: $XDG_CONFIG_HOME, else ~/.config), section
// "Recent File List", keys File1 .. FileN. Every change is written at once, so a crash loses
// nothing.
#include <string>
#include <vector>

class CRecentFileList {
public:
    CRecentFileList(std::string keyName, std::string appName, std::size_t size);

    void ReadList();
    bool WriteList() const;  // false when the file cannot be written

    // Puts path first (made absolute); an entry naming the same file moves up instead of
    // appearing twice; the oldest entry drops out beyond the size.
    void Add(const std::string& path);
    void Remove(std::size_t index);

    std::size_t GetSize() const { return m_size; }
    std::size_t GetCount() const { return m_files.size(); }
    const std::string& operator[](std::size_t index) const { return m_files[index]; }

    // Menu text of entry index: "&1 path", the path shortened in the middle when long.
    std::string GetDisplayName(std::size_t index) const;

    std::string StorePath() const;

private:
    std::string m_keyName, m_appName;
    std::size_t m_size;
    std::vector<std::string> m_files;
};

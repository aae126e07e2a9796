#pragma once
// A compiled help file (.chm) read through chmlib: its objects by path, its contents tree (the
// .hhc sitemap) and its default topic. The file comes from outside the program (a third-party
// language may bring its own), and chmlib trusts the structures inside it, so chmlib reads it in
// a short-lived process of its own and hands over every object (a help file is a few
// megabytes); a file that makes it fail, crash or hang is refused as not a help file, and the
// program goes on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// One entry of the contents: a heading with or without a page, and the entries under it.
struct ChmTopic {
    std::string name;
    std::string local;  // the page inside the archive ("/index.html"); empty for a bare heading
    std::vector<ChmTopic> children;
};

class ChmArchive {
public:
    // Why a file did not open, distinct enough for the message the user sees.
    enum class Error { kNone, kMissing, kUnreadable, kNotHelpFile };

    ChmArchive();
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // Opens path (closing what was open). On kUnreadable, SystemError() holds the errno.
    Error Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }
    int SystemError() const { return m_errno; }

    // The object's bytes; nullopt when the archive has no such object or it cannot be read
    // whole. Paths are those of the archive ("/a.html"); "a.html", "./a.html" and "x/../a.html"
    // name the same object.
    std::optional<std::string> Read(std::string_view path) const;
    bool Contains(std::string_view path) const;
    // Every file of the archive (not its internal "#" and "$" objects), in archive order.
    const std::vector<std::string>& Files() const { return m_files; }

    // The contents tree; empty when the archive has no .hhc or it holds no entry.
    const std::vector<ChmTopic>& Contents() const { return m_contents; }
    // The page the help opens on: the default topic the archive names when it exists, else the
    // first page of the contents, else the first page of the archive; "" for an archive
    // without pages.
    std::string DefaultTopic() const;
    // The title the archive names, "" when none.
    const std::string& Title() const { return m_title; }

    // "/a/b.html" for "a/./c/../b.html"; "" for a path that climbs out of the archive.
    static std::string NormalizePath(std::string_view path);

    // The largest object Read returns: far beyond any help page or picture, small enough that
    // a damaged length never asks for all the memory there is.
    static constexpr std::uint64_t kMaxObjectSize = 32u << 20;

private:
    // Reads every object of the open file descriptor fd in a process of its own (see the .cpp).
    bool Extract(int fd);
    void ReadSystem();

    bool m_open = false;
    // Every object by its path in lower case: the archive's names match without regard to case.
    std::unordered_map<std::string, std::optional<std::string>> m_objects;
    std::string m_path;
    int m_errno = 0;
    std::vector<std::string> m_files;
    std::vector<ChmTopic> m_contents;
    std::string m_defaultTopic;
    std::string m_contentsFile;
    std::string m_title;
};

// The entries of an HTML sitemap (.hhc): nested <UL> lists whose <LI> hold an
// <OBJECT type="text/sitemap"> with "Name" and "Local" parameters. Tolerant of the ways help
// compilers write them (any case, missing closing tags, entities in values, a sub-list inside
// or after its <LI>); bounded in depth, so that a hostile file cannot exhaust the stack.
std::vector<ChmTopic> ParseSitemap(std::string_view html);

}  // namespace platform

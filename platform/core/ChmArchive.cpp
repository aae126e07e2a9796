#include "platform/core/ChmArchive.h"

#include <chm_lib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace platform {

namespace {

// The archive header as chmlib expects it: "ITSF", a version of 2 or 3 and a header length
// that fits the file. chmlib itself trusts these more than a file from outside deserves.
constexpr std::size_t kHeaderSize = 0x60;
// No help file has more; it bounds what a damaged directory can make the listing hold.
constexpr std::size_t kMaxFiles = 100000;
// Deeper nesting than any contents has; bounds the parser's work on a hostile sitemap.
constexpr std::size_t kMaxDepth = 32;

std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

bool IsPage(std::string_view path) {
    return EndsWithNoCase(path, ".html") || EndsWithNoCase(path, ".htm");
}

// A fragment ("#part") stays with the page it belongs to.
std::string NormalizeLocal(std::string_view local) {
    // "ms-its:other.chm::/page.html" and "mk:@MSITStore:...::/page.html" name a page of an
    // archive; this archive's own page is all that can be shown.
    if (const std::size_t sep = local.find("::"); sep != std::string_view::npos)
        local.remove_prefix(sep + 2);
    std::string_view fragment;
    if (const std::size_t hash = local.find('#'); hash != std::string_view::npos) {
        fragment = local.substr(hash);
        local = local.substr(0, hash);
    }
    std::string path = ChmArchive::NormalizePath(local);
    if (path.empty()) return {};
    return path + std::string(fragment);
}

void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The entities help compilers write into attribute values; others stay as they are.
std::string DecodeEntities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t semi = s.find(';', i);
        if (semi == std::string_view::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        const std::string_view name = s.substr(i + 1, semi - i - 1);
        static constexpr struct {
            const char* name;
            char c;
        } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (const auto& n : kNamed)
            if (EqualNoCase(name, n.name)) out += n.c, done = true;
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long cp = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                int v = c >= '0' && c <= '9'                        ? c - '0'
                        : hex && Lower(c) >= 'a' && Lower(c) <= 'f' ? Lower(c) - 'a' + 10
                                                                    : -1;
                if (v < 0 || cp > 0x10FFFF) {
                    ok = false;
                    break;
                }
                cp = cp * (hex ? 16 : 10) + unsigned(v);
            }
            if (ok) AppendUtf8(out, cp), done = true;
        }
        if (done)
            i = semi;
        else
            out += s[i];
    }
    return out;
}

struct Tag {
    std::string name;  // lower case, "/ul" for a closing tag
    std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case

    std::string Attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes)
            if (k == key) return v;
        return {};
    }
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The tag that starts at html[pos] == '<'; pos moves past its '>'.
Tag ReadTag(std::string_view html, std::size_t& pos) {
    Tag tag;
    std::size_t i = pos + 1;
    const std::size_t n = html.size();
    while (i < n && !IsSpace(html[i]) && html[i] != '>') tag.name += Lower(html[i++]);
    while (i < n && html[i] != '>') {
        while (i < n && (IsSpace(html[i]) || html[i] == '/')) ++i;
        std::string key;
        while (i < n && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>')
            key += Lower(html[i++]);
        while (i < n && IsSpace(html[i])) ++i;
        std::string value;
        if (i < n && html[i] == '=') {
            ++i;
            while (i < n && IsSpace(html[i])) ++i;
            if (i < n && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                const std::size_t end = html.find(quote, i);
                const std::size_t stop = end == std::string_view::npos ? n : end;
                value = DecodeEntities(html.substr(i, stop - i));
                i = stop == n ? n : stop + 1;
            } else {
                const std::size_t start = i;
                while (i < n && !IsSpace(html[i]) && html[i] != '>') ++i;
                value = DecodeEntities(html.substr(start, i - start));
            }
        }
        if (!key.empty()) tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    pos = i < n ? i + 1 : n;
    return tag;
}

// Marks an object whose bytes could not be read in the stream from the extracting process.
constexpr std::uint64_t kUnreadableObject = ~std::uint64_t(0);
constexpr std::uint32_t kEndOfObjects = ~std::uint32_t(0);
// All objects of one file together: a help file is a few megabytes.
constexpr std::uint64_t kMaxTotalSize = 256u << 20;
// Reading a help file takes milliseconds; a damaged directory can make chmlib loop for ever.
// Processor time, and the time the program waits in all (a loaded machine).
constexpr int kExtractCpuSeconds = 2;
constexpr int kExtractWaitSeconds = 5;
// The directory's chunk size: chmlib allocates a chunk at a time (help compilers write 4 or
// 8 KiB).
constexpr std::uint32_t kMinChunk = 0x20, kMaxChunk = 1u << 20;

std::string Key(std::string_view path) {
    std::string key(path);
    for (char& c : key) c = Lower(c);
    return key;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Reads size bytes before the deadline (monotonic milliseconds).
bool ReadAll(int fd, void* data, std::size_t size, std::int64_t deadline) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const std::int64_t left =
            deadline - (std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
        if (left <= 0) return false;
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

std::uint64_t Le64(const unsigned char* p) { return Le32(p) | std::uint64_t(Le32(p + 4)) << 32; }

// The decompression parameters, which chmlib divides by and allocates from unchecked: a window
// of 32 KiB to 2 MiB, a reset interval of whole half-windows, some windows per reset, and
// blocks of a sane size. A file without compressed data has none of them to check.
bool CompressionIsSane(chmFile* h) {
    chmUnitInfo control{}, reset{};
    if (chm_resolve_object(h, "::DataSpace/Storage/MSCompressed/ControlData", &control) !=
            CHM_RESOLVE_SUCCESS ||
        chm_resolve_object(h,
                           "::DataSpace/Storage/MSCompressed/Transform/"
                           "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable",
                           &reset) != CHM_RESOLVE_SUCCESS)
        return true;
    unsigned char c[0x1C], r[0x28];
    if (control.space != CHM_UNCOMPRESSED || reset.space != CHM_UNCOMPRESSED ||
        control.length < sizeof c || reset.length < sizeof r ||
        chm_retrieve_object(h, &control, c, 0, sizeof c) != LONGINT64(sizeof c) ||
        chm_retrieve_object(h, &reset, r, 0, sizeof r) != LONGINT64(sizeof r))
        return false;
    if (std::memcmp(c + 4, "LZXC", 4) != 0) return false;
    std::uint32_t interval = Le32(c + 12), window = Le32(c + 16);
    const std::uint32_t perReset = Le32(c + 20);
    if (Le32(c + 8) == 2) interval *= 0x8000u, window *= 0x8000u;  // as chmlib does, wrapping
    if (window < (1u << 15) || window > (1u << 21) || (window & (window - 1)) != 0) return false;
    if (interval == 0 || interval % (window / 2) != 0 || perReset == 0 ||
        std::uint32_t(interval / (window / 2) * perReset) == 0)
        return false;
    const std::uint64_t blockLength = Le64(r + 0x20);
    return Le32(r) == 2 && blockLength > 0 && blockLength <= (1u << 24);
}

struct Listing {
    std::vector<chmUnitInfo> units;
    std::unordered_set<std::string> seen;
    // A name listed twice: the directory's chunks lead in a circle, and the listing would never
    // end.
    bool circular = false;
};

int CollectUnit(chmFile*, chmUnitInfo* ui, void* context) {
    auto* listing = static_cast<Listing*>(context);
    const std::string_view path(ui->path, strnlen(ui->path, sizeof ui->path));
    if (!listing->seen.emplace(path).second) {
        listing->circular = true;
        return CHM_ENUMERATOR_FAILURE;
    }
    // Files and the #SYSTEM object; not folders, not the archive's other internal objects.
    const bool system = path == "/#SYSTEM";
    if (!system && (path.size() < 2 || path[0] != '/' || path[1] == '#' || path[1] == '$' ||
                    path.back() == '/'))
        return CHM_ENUMERATOR_CONTINUE;
    listing->units.push_back(*ui);
    return listing->units.size() < kMaxFiles ? CHM_ENUMERATOR_CONTINUE : CHM_ENUMERATOR_SUCCESS;
}

// The extracting process: chmlib reads the file here and sends every object down the pipe, as
// records of a path length, the path, a length and the bytes. chmlib trusts the file's
// structure (a zero in the right place divides by zero, a loop in its directory never ends),
// so whatever a damaged file does to it ends this process, not the program.
[[noreturn]] void ExtractObjects(int fd, int out) {
    rlimit cpu{kExtractCpuSeconds, kExtractCpuSeconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // A fault here is the expected end of a damaged file, not a fault of the program: no crash
    // report of the program's handlers (or a sanitizer's), just the end of this process.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int sig : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGXCPU})
        ::sigaction(sig, &plain, nullptr);
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) ::dup2(null, 2);
    const std::string viaFd = "/proc/self/fd/" + std::to_string(fd);
    chmFile* h = chm_open(viaFd.c_str());
    if (!h || !CompressionIsSane(h)) ::_exit(2);
    Listing listing;
    chm_enumerate(h, CHM_ENUMERATE_ALL, CollectUnit, &listing);
    if (listing.circular) ::_exit(2);
    std::vector<chmUnitInfo>& units = listing.units;
    std::vector<unsigned char> bytes;
    for (chmUnitInfo& ui : units) {
        const std::uint32_t pathLength = std::uint32_t(strnlen(ui.path, sizeof ui.path));
        std::uint64_t length = kUnreadableObject;
        if (ui.length <= ChmArchive::kMaxObjectSize) {
            bytes.resize(std::size_t(ui.length));
            if (ui.length == 0 || chm_retrieve_object(h, &ui, bytes.data(), 0,
                                                      LONGINT64(ui.length)) == LONGINT64(ui.length))
                length = ui.length;
        }
        if (!WriteAll(out, &pathLength, sizeof pathLength) || !WriteAll(out, ui.path, pathLength) ||
            !WriteAll(out, &length, sizeof length) ||
            (length != kUnreadableObject && !WriteAll(out, bytes.data(), std::size_t(length))))
            ::_exit(3);
    }
    if (!WriteAll(out, &kEndOfObjects, sizeof kEndOfObjects)) ::_exit(3);
    ::_exit(0);
}

}  // namespace

ChmArchive::ChmArchive() = default;

ChmArchive::~ChmArchive() { Close(); }

void ChmArchive::Close() {
    m_open = false;
    m_objects.clear();
    m_path.clear();
    m_errno = 0;
    m_files.clear();
    m_contents.clear();
    m_defaultTopic.clear();
    m_contentsFile.clear();
    m_title.clear();
}

ChmArchive::Error ChmArchive::Open(const std::string& path) {
    Close();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        m_errno = errno;
        return errno == ENOENT || errno == ENOTDIR ? Error::kMissing : Error::kUnreadable;
    }
    if (S_ISDIR(st.st_mode)) {
        m_errno = EISDIR;
        return Error::kUnreadable;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_errno = errno;
        return errno == ENOENT ? Error::kMissing : Error::kUnreadable;
    }
    // Checked on the file that was opened, and chmlib then reads that same file through
    // /proc, so a file replaced in between is not read unchecked.
    unsigned char header[kHeaderSize];
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = ::pread(fd, header, sizeof header, 0);
    else
        got = -2;  // a device or pipe is no help file
    if (got == -1) {
        m_errno = errno;
        ::close(fd);
        return Error::kUnreadable;
    }
    bool plausible = got == ssize_t(sizeof header) && std::memcmp(header, "ITSF", 4) == 0 &&
                     (Le32(header + 4) == 2 || Le32(header + 4) == 3) &&
                     Le32(header + 8) <= std::uint64_t(st.st_size);
    // The directory header, whose chunk size chmlib allocates unchecked.
    unsigned char directory[0x54];
    if (plausible) {
        const std::uint64_t at = Le64(header + 0x48);
        plausible =
            at <= std::uint64_t(st.st_size) - sizeof directory &&
            ::pread(fd, directory, sizeof directory, off_t(at)) == ssize_t(sizeof directory) &&
            std::memcmp(directory, "ITSP", 4) == 0 && Le32(directory + 0x10) >= kMinChunk &&
            Le32(directory + 0x10) <= kMaxChunk;
    }
    if (!plausible) {
        ::close(fd);
        return Error::kNotHelpFile;
    }
    const bool read = Extract(fd);
    ::close(fd);
    if (!read) {
        Close();
        return Error::kNotHelpFile;
    }
    m_path = path;
    m_open = true;
    ReadSystem();
    // An archive with nothing to show is not a help file, whatever its header says.
    if (m_files.empty()) {
        Close();
        return Error::kNotHelpFile;
    }
    if (m_contentsFile.empty() || !Contains(m_contentsFile)) {
        m_contentsFile.clear();
        for (const std::string& f : m_files)
            if (EndsWithNoCase(f, ".hhc")) {
                m_contentsFile = f;
                break;
            }
    }
    if (!m_contentsFile.empty())
        if (auto hhc = Read(m_contentsFile)) m_contents = ParseSitemap(*hhc);
    return Error::kNone;
}

bool ChmArchive::Extract(int fd) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    if (pid == 0) {
        ::close(channel[0]);
        ExtractObjects(fd, channel[1]);
    }
    ::close(channel[1]);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t deadline =
        std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + kExtractWaitSeconds * 1000;
    bool complete = false;
    std::uint64_t total = 0;
    for (;;) {
        std::uint32_t pathLength = 0;
        if (!ReadAll(channel[0], &pathLength, sizeof pathLength, deadline)) break;
        if (pathLength == kEndOfObjects) {
            complete = true;
            break;
        }
        if (pathLength == 0 || pathLength > CHM_MAX_PATHLEN) break;
        std::string name(pathLength, '\0');
        std::uint64_t length = 0;
        if (!ReadAll(channel[0], name.data(), pathLength, deadline) ||
            !ReadAll(channel[0], &length, sizeof length, deadline))
            break;
        std::optional<std::string> bytes;
        if (length != kUnreadableObject) {
            total += length;
            if (length > kMaxObjectSize || total > kMaxTotalSize) break;
            bytes.emplace(std::size_t(length), '\0');
            if (!ReadAll(channel[0], bytes->data(), std::size_t(length), deadline)) break;
        }
        if (name != "/#SYSTEM") m_files.push_back(name);
        m_objects.emplace(Key(name), std::move(bytes));
    }
    ::close(channel[0]);
    if (!complete) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The #SYSTEM object: a version, then records of a 16-bit code, a 16-bit length and the data.
void ChmArchive::ReadSystem() {
    const auto system = Read("/#SYSTEM");
    if (!system) return;
    const auto* p = reinterpret_cast<const unsigned char*>(system->data());
    const std::size_t n = system->size();
    auto text = [&](std::size_t at, std::size_t len) {
        return std::string(reinterpret_cast<const char*>(p + at),
                           strnlen(reinterpret_cast<const char*>(p + at), len));
    };
    for (std::size_t i = 4; i + 4 <= n;) {
        const unsigned code = unsigned(p[i]) | unsigned(p[i + 1]) << 8;
        const std::size_t len = std::size_t(p[i + 2]) | std::size_t(p[i + 3]) << 8;
        i += 4;
        if (len > n - i) break;
        switch (code) {
            case 0:
                m_contentsFile = NormalizePath(text(i, len));
                break;
            case 2:
                m_defaultTopic = NormalizeLocal(text(i, len));
                break;
            case 3:
                m_title = text(i, len);
                break;
            default:
                break;
        }
        i += len;
    }
}

std::string ChmArchive::NormalizePath(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() -> bool {
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!flush()) return {};
        } else if (c == '\0') {
            return {};
        } else {
            part += c;
        }
    }
    if (!flush() || parts.empty()) return {};
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out;
}

std::optional<std::string> ChmArchive::Read(std::string_view path) const {
    if (!m_open) return std::nullopt;
    // Internal objects ("/#SYSTEM") are named as they are; pages go through the normal form.
    // Names match without regard to case, as in the archive's own directory.
    const std::string name = path.size() > 1 && path[0] == '/' && path[1] == '#'
                                 ? std::string(path)
                                 : NormalizePath(path);
    const auto it = m_objects.find(Key(name));
    if (name.empty() || it == m_objects.end()) return std::nullopt;
    return it->second;
}

bool ChmArchive::Contains(std::string_view path) const {
    const std::string name = NormalizePath(path);
    return m_open && !name.empty() && m_objects.count(Key(name)) > 0;
}

std::string ChmArchive::DefaultTopic() const {
    auto pageOf = [](const std::string& local) { return local.substr(0, local.find('#')); };
    if (!m_defaultTopic.empty() && Contains(pageOf(m_defaultTopic))) return m_defaultTopic;
    // Depth first, as the contents shows them.
    std::vector<const std::vector<ChmTopic>*> stack{&m_contents};
    std::vector<std::size_t> index{0};
    while (!stack.empty()) {
        if (index.back() >= stack.back()->size()) {
            stack.pop_back();
            index.pop_back();
            continue;
        }
        const ChmTopic& t = (*stack.back())[index.back()++];
        if (!t.local.empty() && Contains(pageOf(t.local))) return t.local;
        if (!t.children.empty()) {
            stack.push_back(&t.children);
            index.push_back(0);
        }
    }
    for (const std::string& f : m_files)
        if (IsPage(f)) return f;
    return {};
}

std::vector<ChmTopic> ParseSitemap(std::string_view html) {
    std::vector<ChmTopic> root;
    std::vector<std::vector<ChmTopic>*> lists;
    bool inObject = false;
    ChmTopic pending;
    for (std::size_t pos = 0; pos < html.size();) {
        const std::size_t lt = html.find('<', pos);
        if (lt == std::string_view::npos) break;
        if (html.substr(lt, 4) == "<!--") {
            const std::size_t end = html.find("-->", lt + 4);
            pos = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        pos = lt;
        const Tag tag = ReadTag(html, pos);
        if (tag.name == "ul") {
            if (lists.empty()) {
                lists.push_back(&root);
            } else if (!lists.back()->empty() && lists.size() < kMaxDepth) {
                lists.push_back(&lists.back()->back().children);
            } else {
                // A list before any entry, or nested too deep: its entries join this level.
                lists.push_back(lists.back());
            }
        } else if (tag.name == "/ul") {
            if (!lists.empty()) lists.pop_back();
        } else if (tag.name == "object") {
            inObject = EqualNoCase(tag.Attribute("type"), "text/sitemap");
            pending = ChmTopic{};
        } else if (tag.name == "param" && inObject) {
            const std::string key = tag.Attribute("name");
            // The first of repeated parameters counts, as help viewers show it.
            if (EqualNoCase(key, "name") && pending.name.empty())
                pending.name = tag.Attribute("value");
            else if (EqualNoCase(key, "local") && pending.local.empty())
                pending.local = NormalizeLocal(tag.Attribute("value"));
        } else if (tag.name == "/object" && inObject) {
            inObject = false;
            if (pending.name.empty() && pending.local.empty()) continue;
            if (pending.name.empty()) pending.name = pending.local;
            (lists.empty() ? root : *lists.back()).push_back(std::move(pending));
            pending = ChmTopic{};
        }
    }
    return root;
}

}  // namespace platform

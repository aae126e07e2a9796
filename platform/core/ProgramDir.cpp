#include "platform/core/ProgramDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/core/TempFile.h"

namespace platform {
namespace {

std::mutex& OverrideMutex() {
    static std::mutex m;
    return m;
}

std::string& Override() {
    static std::string dir;
    return dir;
}

std::string WithoutTrailingSlashes(std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string GetProgramDirectory() {
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (!Override().empty()) return Override();
    }
    // A program file replaced while it runs (a rebuild) reads as "<path> (deleted)"; the
    // folder part is still right.
    const std::string exe = ExecutablePath();
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";  // no /proc: the working folder is the best guess
    // The root folder gives "", so that dir + "/setting.ini" still names the right file.
    return exe.substr(0, slash);
}

void SetProgramDirectoryOverride(const std::string& directory) {
    std::lock_guard<std::mutex> lock(OverrideMutex());
    // "/" itself stays "/" here so that the override is not mistaken for "none".
    std::string dir = WithoutTrailingSlashes(directory);
    Override() = dir.empty() && !directory.empty() ? "/" : dir;
}

std::string GetUserConfigDirectory() {
    // A relative XDG_CONFIG_HOME names no fixed folder (it would follow the working folder), so
    // it is ignored, as the XDG base-directory rules ask.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return WithoutTrailingSlashes(xdg);
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
        home = env;
    } else if (const passwd* pw = ::getpwuid(::geteuid());
               pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    }
    home = WithoutTrailingSlashes(home);
    return home.empty() ? std::string() : home + "/.config";
}

bool IsReplaceable(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    return ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

namespace {

bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const auto slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool CopyFileIfMissing(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(to.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    const auto slash = to.rfind('/');
    if (slash != std::string::npos && !MakeFolders(to.substr(0, slash))) return false;

    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string temp;
    // The copy is the user's own file from now on: writable by them whatever the shipped file's
    // mode was.
    const int out = CreateTempBeside(to, 0644, temp);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    ok = ok && ::fsync(out) == 0;
    // link() rather than rename(): it fails when a concurrent start has made its copy first, and
    // that copy (perhaps already changed by its program) is kept.
    bool linked = ok && ::link(temp.c_str(), to.c_str()) == 0;
    const bool raced = ok && !linked && errno == EEXIST;
    ::unlink(temp.c_str());
    ::close(out);
    if (raced) linked = ::stat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    return linked;
}

}  // namespace platform

#include "platform/core/TempFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace platform {
namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 8;
constexpr char kSuffix[] = ".tmp";
// Leaves room for the dot, the random letters and the suffix within a file name's 255 bytes.
constexpr std::size_t kMaxNamePart = 200;

std::string DirName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// ".<name>." : the start of every temporary file name of target.
std::string TempPrefix(const std::string& target) {
    const auto slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return "." + name.substr(0, kMaxNamePart) + ".";
}

bool IsTempName(const std::string& name, const std::string& prefix) {
    const std::size_t suffixSize = sizeof kSuffix - 1;
    if (name.size() != prefix.size() + kRandomLetters + suffixSize) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(prefix.size() + kRandomLetters, suffixSize, kSuffix) != 0) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kRandomLetters; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool LockBlocking(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

void RemoveStaleTemps(const std::string& target) {
    const std::string dir = DirName(target);
    const std::string prefix = TempPrefix(target);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!IsTempName(name, prefix)) continue;
        const std::string path = dir + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        // Only this user's own regular files, only when no one holds the lock, and only the
        // file that still has that name.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

int CreateTempBeside(const std::string& target, mode_t mode, std::string& tempPath) {
    RemoveStaleTemps(target);
    const std::string start = DirName(target) + "/" + TempPrefix(target);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = start;
        for (std::size_t i = 0; i < kRandomLetters; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        name += kSuffix;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another writer's clean-up may have taken the file between its creation and the lock
        // (then it has no name any more): start again with a new one. A file system without
        // locks cannot tell a dead writer's file either, so nothing is ever removed there.
        struct stat st {};
        if (LockBlocking(fd) && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        tempPath = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace platform

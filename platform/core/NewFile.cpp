/*
 * Creates files that must not replace anything, and the folders that hold them. WriteNewFile
 * writes and syncs a temporary made by CreateTempBeside, then names it with link, so an existing
 * name fails the call instead of being overwritten. MakeFolders builds missing parents by
 * recursion. CheckFolderTakesFiles proves a folder takes files by creating and removing a probe in
 * it. Each function returns an errno value, 0 for success.
 */
#include "platform/core/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/TempFile.h"

namespace platform {
namespace {

std::string DirName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Loops because write may take only part of the buffer; EINTR retries, any other error returns its
// errno. A size of 0 returns 0 at once.
int WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

int WriteNewFile(const std::string& path, const void* data, std::size_t size) {
    struct stat st {};
    // lstat, so a dangling symbolic link at path also counts as taken.
    if (::lstat(path.c_str(), &st) == 0) return EEXIST;
    std::string temp;
    const int fd = CreateTempBeside(path, 0666, temp);
    if (fd < 0) return errno;
    int error = WriteAll(fd, static_cast<const unsigned char*>(data), size);
    if (!error && ::fsync(fd) != 0) error = errno;
    // The temporary name is unlinked below either way: after a link the data stays reachable under
    // path, after a failure nothing is left, and after a rename the unlink finds no file.
    if (!error) {
        // link() fails when the name exists, where rename() would replace it. A file system
        // without hard links gets the next best: a rename after one more look.
        if (::link(temp.c_str(), path.c_str()) != 0) {
            error = errno;
            if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP) {
                error = ::lstat(path.c_str(), &st) == 0                ? EEXIST
                        : ::rename(temp.c_str(), path.c_str()) != 0 ? errno
                                                                     : 0;
            }
        }
    }
    ::unlink(temp.c_str());
    ::close(fd);
    if (!error) {
        // Syncs the folder so the new name itself reaches the disk; a folder that cannot be opened
        // is skipped without failing the call.
        const int dir = ::open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return error;
}

int MakeFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder; any other file in the way
    // gives ENOTDIR.
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const std::string parent = DirName(path);
    // Parents are made first: "a/b/c" creates "a", then "a/b", then "a/b/c". The recursion stops
    // at "." and "/".
    if (parent != path && parent != "." && parent != "/") {
        if (const int error = MakeFolders(parent)) return error;
    }
    // EEXIST is accepted because another process may create the folder between the stat and this
    // mkdir.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

int CheckFolderTakesFiles(const std::string& folder) {
    if (const int error = MakeFolders(folder)) return error;
    std::string temp;
    // The probe name puts the temporary file inside folder itself.
    const int fd = CreateTempBeside(folder + "/probe", 0600, temp);
    if (fd < 0) return errno;
    const int error = ::unlink(temp.c_str()) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace platform

/*
 * Reads a whole file into a string, and replaces a file by writing a locked temporary file beside
 * it, syncing it to disk and renaming it over the target. Both report failures through errno
 * values in *error when error is given.
 */
#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/TempFile.h"

namespace platform {

bool ReadWholeFile(const std::string& path, std::string& content, int* error) {
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Opening a folder read-only succeeds, so it is caught here and reported as EISDIR before any
    // read; when open failed, fd < 0 skips this check and the next test reports errno.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) *error = EISDIR;
        return false;
    }
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errno;
            ::close(fd);
            return false;
        }
        content.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return true;
}

bool ReplaceFileContent(const std::string& path, const std::string& content, int* error) {
    std::string temp;
    const int fd = CreateTempBeside(path, 0666, temp);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    struct stat old {};
    // The replacement takes over the old file's permission bits; when there is no old file, the
    // temporary keeps 0666 less the umask.
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    int failure = 0;
    for (std::size_t done = 0; done < content.size() && !failure;) {
        const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno != EINTR) failure = errno;
        if (put > 0) done += std::size_t(put);
    }
    // The data reaches the disk before the rename, so a crash never leaves the name on a
    // half-written file.
    if (!failure && ::fsync(fd) != 0) failure = errno;
    // Renamed while still open and locked, so no other writer takes it for a leftover.
    if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    ::close(fd);
    if (failure) {
        ::unlink(temp.c_str());
        if (error) *error = failure;
        return false;
    }
    return true;
}

}  // namespace platform

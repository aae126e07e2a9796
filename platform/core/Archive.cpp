#include "platform/core/Archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CArchive::CArchive(int fd, Mode mode, std::string path)
    : m_fd(fd), m_mode(mode), m_path(std::move(path)) {}

UINT CArchive::Read(void* buffer, UINT count) {
    if (!IsLoading() || m_error) return 0;
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count) {
    if (!IsStoring()) {
        if (!m_error) m_error = EBADF;
        return;
    }
    if (m_error) return;
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_error = errno;
            return;
        }
        if (n == 0) {
            m_error = EIO;
            return;
        }
        done += static_cast<UINT>(n);
    }
}

unsigned long long CArchive::GetLength() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return 0;
    return static_cast<unsigned long long>(st.st_size);
}

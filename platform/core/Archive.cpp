/*
 * Loading reads the whole file into memory once, at construction, capped at kMaxLoadBytes; Read
 * then only copies from that buffer and advances m_position. Storing writes straight to the
 * descriptor until every byte is out. Either way the first errno is kept in m_error, and later
 * calls do nothing after it.
 */
#include "platform/core/Archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

CArchive::CArchive(int fd, Mode mode, std::string path)
    : m_fd(fd), m_mode(mode), m_path(std::move(path)) {
    if (IsLoading()) ReadWholeFile();
}

void CArchive::ReadWholeFile() {
    constexpr std::size_t kChunk = 64 * 1024;
    // One byte beyond the limit tells a file of exactly the limit from a longer one.
    while (m_loaded.size() <= kMaxLoadBytes) {
        const std::size_t have = m_loaded.size();
        // The last request asks only for what reaches one byte past the limit: with have at
        // exactly 1 MiB, want is 1.
        const std::size_t want = std::min(kChunk, kMaxLoadBytes + 1 - have);
        m_loaded.resize(have + want);
        const ssize_t n = ::read(m_fd, m_loaded.data() + have, want);
        if (n < 0) {
            m_loaded.resize(have);
            // The partial resize is undone first, so an interrupted read leaves no zero bytes
            // behind.
            if (errno == EINTR) continue;
            m_error = errno;
            return;
        }
        m_loaded.resize(have + static_cast<std::size_t>(n));
        if (n == 0) return;
    }
    // Reaching here means limit plus one bytes arrived.
    m_pastLimit = true;
    m_loaded.resize(kMaxLoadBytes);
}

UINT CArchive::Read(void* buffer, UINT count) {
    if (!IsLoading() || m_error) return 0;
    const std::size_t n = std::min<std::size_t>(count, m_loaded.size() - m_position);
    if (n) std::memcpy(buffer, m_loaded.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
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
        // A write of zero would otherwise loop for ever.
        if (n == 0) {
            m_error = EIO;
            return;
        }
        done += static_cast<UINT>(n);
    }
}

unsigned long long CArchive::GetLength() const {
    if (IsLoading()) return m_loaded.size();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return 0;
    return static_cast<unsigned long long>(st.st_size);
}

#pragma once
// A byte stream over an open file, loading or storing. The archive does not own the file
// descriptor. A failed read or write is remembered (with its errno) rather than thrown, so the
// document's open and save can report it and leave the file and the document in a known state.
//
// A loading archive reads the file to its end when it is made, rather than trusting the size
// the file system reports: a pipe, a FIFO or a device reports 0 and still has content. Reading
// stops past kMaxLoadBytes, so an endless source (/dev/zero) cannot take all memory; such a
// file is marked past the limit and holds its first kMaxLoadBytes only.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

class CArchive {
public:
    enum Mode : unsigned { store = 0, load = 1 };

    // Far beyond any document this program keeps.
    static constexpr std::size_t kMaxLoadBytes = 1024 * 1024;

    CArchive(int fd, Mode mode, std::string path = {});
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    // Reads up to count bytes; returns how many were read. Fewer than count means the end of
    // the file (or an error, see Failed).
    UINT Read(void* buffer, UINT count);
    // Writes all count bytes or records the failure.
    void Write(const void* buffer, UINT count);

    // Loading: the number of bytes read from the file. Storing: the size of the underlying
    // file, or 0 when it cannot be determined.
    unsigned long long GetLength() const;
    // Loading: the file went on past kMaxLoadBytes.
    bool IsPastLimit() const { return m_pastLimit; }
    const std::string& GetFilePath() const { return m_path; }

    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }  // errno of the first failure

private:
    void ReadWholeFile();

    int m_fd;
    Mode m_mode;
    std::string m_path;
    int m_error = 0;
    std::vector<unsigned char> m_loaded;  // loading: the file's bytes
    std::size_t m_position = 0;           // loading: the next byte Read returns
    bool m_pastLimit = false;
};

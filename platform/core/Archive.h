#pragma once
// A byte stream over an open file, loading or storing. The archive does not own the file
// descriptor. A failed read or write is remembered (with its errno) rather than thrown, so the
// document's open and save can report it and leave the file and the document in a known state.
#include <cstddef>
#include <string>

#include "platform/core/WinTypes.h"

class CArchive {
public:
    enum Mode : unsigned { store = 0, load = 1 };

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

    // The length of the underlying file in bytes, or 0 when it cannot be determined.
    unsigned long long GetLength() const;
    const std::string& GetFilePath() const { return m_path; }

    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }  // errno of the first failure

private:
    int m_fd;
    Mode m_mode;
    std::string m_path;
    int m_error = 0;
};

/*
 * Collects the paths a command names, each with the label used in messages and whether the command
 * writes it, and refuses the command when a written path is the same file as any other. Reads,
 * Writes and ReadsAndWrites all go through Add, which drops empty paths; ReadsAndWrites records
 * its path as written, just as Writes does. Check is run by StartCliSession and stops at the first
 * pair that platform::IsSameFile reports as one file.
 */
#include "cli/CliFiles.h"

#include <cstdio>

#include "cli/Command.h"
#include "platform/core/FileChecks.h"

CliFiles& CliFiles::Reads(const std::string& path, const std::string& what) {
    return Add(path, what, false);
}

CliFiles& CliFiles::Writes(const std::string& path, const std::string& what) {
    return Add(path, what, true);
}

CliFiles& CliFiles::ReadsAndWrites(const std::string& path, const std::string& what) {
    return Add(path, what, true);
}

CliFiles& CliFiles::Add(const std::string& path, const std::string& what, bool written) {
    if (!path.empty()) m_files.push_back({path, what, written});
    return *this;
}

int CliFiles::Check(const std::string& command) const {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        for (std::size_t j = 0; j < m_files.size(); ++j) {
            const File& out = m_files[i];
            const File& other = m_files[j];
            // Each pair once, the written file first; two files only read may well be one.
            if (i == j || !out.written || (other.written && j < i)) continue;
            if (!platform::IsSameFile(out.path, other.path)) continue;
            std::fprintf(stderr,
                         "radvex-cli %s: the %s %s is the same file as the %s %s: name another "
                         "file (nothing was changed)\n",
                         command.c_str(), out.what.c_str(), out.path.c_str(), other.what.c_str(),
                         other.path.c_str());
            return kExitUsage;
        }
    }
    return kExitOk;
}

#pragma once
// The files a radvex-cli command reads and writes. Every command declares them once, as it
// starts its session (StartCliSession), before it opens, reads or writes anything; the one rule
// below then holds for every command alike.
//
// The rule: a file the command writes must not be the same file (device and inode, symbolic
// links followed, so also another spelling or a hard link of it) as any other file it names,
// read or written. Such a command is refused with exit 64 and a message naming both, before
// anything runs. A file that does not exist yet is new, and so never the same as another.
//
// A new command declares each path it takes with what it does to it, for example
//     CliFiles files;
//     files.Reads(plan, "plan").Writes(logPath, "log file");
//     if (const int failed = StartCliSession("fleet", files); failed != kExitOk) return failed;
// A file both read and written in place (the data file of import) is declared once with
// ReadsAndWrites; it is compared with the others, not with itself. A path left empty (an
// option not given) is not declared.
#include <string>
#include <vector>

class CliFiles {
public:
    CliFiles& Reads(const std::string& path, const std::string& what);
    CliFiles& Writes(const std::string& path, const std::string& what);
    CliFiles& ReadsAndWrites(const std::string& path, const std::string& what);

    // kExitOk, or kExitUsage after printing on standard error which two files are one.
    int Check(const std::string& command) const;

private:
    struct File {
        std::string path;
        std::string what;  // how the message names it: "data file", "CSV file", ...
        bool written;
    };
    CliFiles& Add(const std::string& path, const std::string& what, bool written);

    std::vector<File> m_files;
};

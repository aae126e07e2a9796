#include "link/BackupStore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/core/NewFile.h"
#include "radio/RadvexDoc.h"

namespace {

namespace fs = std::filesystem;

// "YYYY-MM-DD_HH-MM-SS"
constexpr std::size_t kStampSize = 19;
constexpr char kExtension[] = ".qmd";

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
    if (from + count > text.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The name's own order: by its time stamp, then by the number a taken name got.
std::tuple<std::string, long> NameKey(const std::string& name) {
    const std::string stamp = name.substr(0, kStampSize);
    const std::size_t rest = name.size() - kStampSize - (sizeof kExtension - 1);
    const long number = rest == 0 ? 1 : std::strtol(name.c_str() + kStampSize + 1, nullptr, 10);
    return {stamp, number};
}

struct Backup {
    std::string name;
    // When the file was made, in whole seconds: backups saved one after another within a
    // second (or copied in one go) are then put in order by their names.
    long long madeSecond = 0;
};

bool Newer(const Backup& a, const Backup& b) {
    if (a.madeSecond != b.madeSecond) return a.madeSecond > b.madeSecond;
    return NameKey(a.name) > NameKey(b.name);
}

// The header and image of a backup file, as a data file holds them.
std::string FileBytes(const BYTE* image) {
    std::string file(CRadvexDoc::kHeaderSize + CRadvexDoc::kImageSize, '\0');
    std::memcpy(file.data(), CRadvexDoc::kSignature, CRadvexDoc::kSignatureSize);
    std::memcpy(file.data() + CRadvexDoc::kHeaderSize, image, CRadvexDoc::kImageSize);
    return file;
}

}  // namespace

std::string RadvexDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return base + "/radvex";
}

std::string DefaultBackupFolder() { return RadvexDataFolder() + "/backups"; }

bool IsBackupName(const std::string& name) {
    const std::size_t ext = sizeof kExtension - 1;
    if (name.size() < kStampSize + ext || name.compare(name.size() - ext, ext, kExtension) != 0)
        return false;
    // YYYY-MM-DD_HH-MM-SS
    if (!Digits(name, 0, 4) || name[4] != '-' || !Digits(name, 5, 2) || name[7] != '-' ||
        !Digits(name, 8, 2) || name[10] != '_' || !Digits(name, 11, 2) || name[13] != '-' ||
        !Digits(name, 14, 2) || name[16] != '-' || !Digits(name, 17, 2))
        return false;
    const std::size_t rest = name.size() - kStampSize - ext;
    if (rest == 0) return true;
    // "_N" with N from 2 on, no leading zero
    return rest >= 2 && rest <= 10 && name[kStampSize] == '_' && name[kStampSize + 1] != '0' &&
           Digits(name, kStampSize + 1, rest - 1);
}

std::vector<std::string> ListBackups(const std::string& folder) {
    std::vector<Backup> backups;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code statError;
        if (!IsBackupName(name) || !it->is_regular_file(statError)) continue;
        const auto made = it->last_write_time(statError);
        const long long second =
            statError
                ? 0
                : std::chrono::duration_cast<std::chrono::seconds>(made.time_since_epoch()).count();
        backups.push_back({name, second});
    }
    std::sort(backups.begin(), backups.end(), Newer);
    std::vector<std::string> paths;
    paths.reserve(backups.size());
    for (const auto& backup : backups) paths.push_back(folder + "/" + backup.name);
    return paths;
}

void PruneBackups(const std::string& folder, std::size_t keep, const std::string& exempt) {
    const auto backups = ListBackups(folder);
    const bool exemptListed = std::find(backups.begin(), backups.end(), exempt) != backups.end();
    std::size_t kept = exemptListed ? 1 : 0;
    for (const auto& path : backups) {
        if (path == exempt) continue;
        if (kept < keep) {
            ++kept;
            continue;
        }
        std::error_code ec;
        fs::remove(path, ec);
    }
}

int CheckBackupFolder(const std::string& folder) { return platform::CheckFolderTakesFiles(folder); }

bool BackupIsIntact(const std::string& path, const BYTE* image) {
    const std::string expected = FileBytes(image);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string held(expected.size() + 1, '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    // One byte more is asked for than a backup has: a file that grew is not the backup either.
    held.resize(static_cast<std::size_t>(in.gcount()));
    return held == expected;
}

int SaveBackup(const std::string& folder, const BYTE* image, std::time_t when, std::string& path,
               const std::string& suffix) {
    if (const int error = platform::MakeFolders(folder)) return error;

    const std::string file = FileBytes(image);

    std::tm local {};
    localtime_r(&when, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string base = stamp;
    if (!suffix.empty()) {
        // A suffix of digits would read as the number of a taken name.
        base += suffix[0] >= '0' && suffix[0] <= '9' ? "_cable-" : "_";
        for (const char c : suffix.substr(0, 120)) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
            base += plain ? c : '-';
        }
    }
    for (int number = 1; number < 10000; ++number) {
        const std::string name = base +
                                 (number == 1 ? std::string() : "_" + std::to_string(number)) +
                                 kExtension;
        const std::string candidate = folder + "/" + name;
        const int error = platform::WriteNewFile(candidate, file.data(), file.size());
        if (error == EEXIST) continue;
        if (error) return error;
        path = candidate;
        // Only now that the new backup is complete may an old one go, and never this one,
        // whatever the others' times say: it is what the write about to start relies on.
        // A fleet backup (with a suffix) is never pruned here.
        if (suffix.empty()) PruneBackups(folder, kBackupsKept, path);
        return 0;
    }
    return EEXIST;
}

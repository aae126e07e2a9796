#include "link/BackupStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// The order of backups: by their time stamp, then by the number a taken name got.
std::tuple<std::string, long> SortKey(const std::string& name) {
    const std::string stamp = name.substr(0, kStampSize);
    const std::size_t rest = name.size() - kStampSize - (sizeof kExtension - 1);
    const long number = rest == 0 ? 1 : std::strtol(name.c_str() + kStampSize + 1, nullptr, 10);
    return {stamp, number};
}

}  // namespace

std::string DefaultBackupFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return base + "/radvex/backups";
}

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
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsBackupName(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return SortKey(a) > SortKey(b);
    });
    for (auto& name : names) name = folder + "/" + name;
    return names;
}

void PruneBackups(const std::string& folder, std::size_t keep) {
    const auto backups = ListBackups(folder);
    for (std::size_t i = keep; i < backups.size(); ++i) {
        std::error_code ec;
        fs::remove(backups[i], ec);
    }
}

int SaveBackup(const std::string& folder, const BYTE* image, std::time_t when, std::string& path,
               const std::string& suffix) {
    if (const int error = platform::MakeFolders(folder)) return error;

    std::string file(CRadvexDoc::kHeaderSize + CRadvexDoc::kImageSize, '\0');
    std::memcpy(file.data(), CRadvexDoc::kSignature, CRadvexDoc::kSignatureSize);
    std::memcpy(file.data() + CRadvexDoc::kHeaderSize, image, CRadvexDoc::kImageSize);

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
        // Only now that the new backup is complete may an old one go.
        if (suffix.empty()) PruneBackups(folder, kBackupsKept);
        return 0;
    }
    return EEXIST;
}

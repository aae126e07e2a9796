// radvex-cli backups [--backup-dir DIR]: the backups taken before writes, newest first, each
// with its band and the number of channels in use. Any of them is an ordinary data file:
// `radvex-cli write` or File > Open takes it back.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "cli/CliSession.h"
#include "cli/Command.h"
#include "lang/LangString.h"
#include "link/BackupStore.h"
#include "platform/core/Profile.h"
#include "radio/RadvexDoc.h"

namespace {

std::string BandText(const CRadvexDoc& doc) {
    char key[16];
    std::snprintf(key, sizeof key, "Freq%d", doc.FindModelIndex());
    return platform::GetPrivateProfileString("ModelInfo", key, "", 30, GetSettingPath());
}

// Only --backup-dir with a non-empty value is accepted, and if it is given twice the last value
// wins. A bare argument, or --backup-dir as the last word, prints usage and returns 64.
int RunBackups(const std::vector<std::string>& args) {
    std::string folder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--backup-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
            folder = args[++i];
        } else {
            std::fprintf(stderr, "usage: radvex-cli backups [--backup-dir DIR]\n");
            return kExitUsage;
        }
    }
    // The folder is declared as it was given; an empty one, meaning the option was not used, is
    // not declared at all.
    if (const int failed = StartCliSession("backups", CliFiles().Reads(folder, "backup folder"));
        failed != kExitOk)
        return failed;
    // The default is filled in only after the session has started, so a default folder is never
    // part of the file check.
    if (folder.empty()) folder = DefaultBackupFolder();

    const auto backups = ListBackups(folder);
    // An empty list is reported on standard error but is not a failure: the command still writes
    // its (empty) output and exits 0.
    if (backups.empty())
        std::fprintf(stderr, "%s %s\n", LangStringOrEnglish("IDS_BACKUPS_NONE").c_str(),
                     folder.c_str());
    // Everything is gathered first and written with a single fwrite, so one check below catches
    // any failure to write.
    std::string out;
    for (const auto& path : backups) {
        CRadvexDoc doc;
        out += path;
        // A backup that cannot be loaded is still listed, by its path alone.
        if (LoadDataFile(doc, path) != kExitOk) {
            out += "\n";
            continue;
        }
        int used = 0;
        // Channels are numbered from 1 to kChannels inclusive.
        for (int n = 1; n <= CRadvexDoc::kChannels; ++n) used += doc.IsChannelEmpty(n) ? 0 : 1;
        char channels[128];
        // The translated text is the format and the count is its one argument; the result is cut
        // to 127 characters.
        std::snprintf(channels, sizeof channels,
                      LangStringOrEnglish("IDS_BACKUPS_CHANNELS").c_str(), used);
        out += "  " + BandText(doc) + "  " + channels + "\n";
    }
    // Both the write and the flush are checked, so an output that fails (a full disk, a closed
    // pipe) gives 73 instead of a silent loss.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::perror("radvex-cli: standard output");
        return kExitCantCreate;
    }
    return kExitOk;
}

const CliCommandRegistrar kRegistrar({"backups", "backups [--backup-dir DIR]", &RunBackups});

}  // namespace

// radvex-cli read|write|verify: the radio transfer without a window. The exchange runs on a
// worker thread exactly as under the transfer dialog, and this thread polls the shared record
// every 20 ms, showing progress on standard error. Ctrl+C cancels the run and waits for the
// worker. A write is backed up before and checked after, as in the window (CSafeWrite).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/AppPaths.h"
#include "app/AppState.h"
#include "cli/CliSession.h"
#include "cli/Command.h"
#include "lang/LangString.h"
#include "link/BackupStore.h"
#include "link/ComPort.h"
#include "link/SafeWrite.h"
#include "link/TransferInfo.h"
#include "link/TransferProc.h"
#include "platform/core/PortMap.h"
#include "platform/core/Profile.h"
#include "radio/ImageDiff.h"
#include "radio/RadvexDoc.h"

namespace {

volatile sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

struct Options {
    bool isRead = true;
    bool isVerify = false;
    int backup = -1;         // -1: as setting.ini says
    int verify = -1;
    std::string backupDir;
    int port = 0;            // 0: the `com` setting
    std::string device;      // a device path instead of a number
    bool noSearch = false;
    std::string file;
};

constexpr char kPortUsage[] = "[--port N | --device PATH] [--no-search]";
constexpr char kWriteUsage[] = " [--no-backup] [--no-verify] [--backup-dir DIR]";

int UsageError(const std::string& command, const std::string& why) {
    std::fprintf(stderr, "radvex-cli %s: %s\nusage: radvex-cli %s %s%s FILE.qmd\n",
                 command.c_str(), why.c_str(), command.c_str(), kPortUsage,
                 command == "write" ? kWriteUsage : "");
    return kExitUsage;
}

// Fills `options` from the arguments; returns an exit code when they are not usable, else -1.
int ParseArguments(const std::string& command, const std::vector<std::string>& args,
                   Options& options) {
    options.isRead = command != "write";
    options.isVerify = command == "verify";
    const bool isWrite = command == "write";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isWrite && (arg == "--no-backup" || arg == "--no-verify")) {
            (arg == "--no-backup" ? options.backup : options.verify) = 0;
        } else if (isWrite && arg == "--backup-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return UsageError(command, arg + " needs a folder");
            options.backupDir = args[++i];
        } else if (arg == "--port" || arg == "--device") {
            if (i + 1 >= args.size()) return UsageError(command, arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--port") {
                char* end = nullptr;
                errno = 0;
                const long n = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || errno != 0 || n < 1 ||
                    n > platform::kMaxPortNumber)
                    return UsageError(command, "--port needs a number from 1 to 255");
                options.port = static_cast<int>(n);
            } else {
                if (value.empty()) return UsageError(command, "--device needs a path");
                options.device = value;
            }
        } else if (arg == "--no-search") {
            options.noSearch = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(command, "unknown option '" + arg + "'");
        } else if (options.file.empty()) {
            options.file = arg;
        } else {
            return UsageError(command, "only one data file");
        }
    }
    if (options.port != 0 && !options.device.empty())
        return UsageError(command, "--port and --device exclude each other");
    if (options.file.empty()) return UsageError(command, "no data file named");
    return -1;
}

// The folder a new file would go into must exist and take files, so a read does not talk to
// the radio for minutes only to find it cannot keep the result.
bool CanCreate(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "is a folder";
        return false;
    }
    // A FIFO or character device (/dev/null) is written into, not replaced: it must take
    // writes itself. Any other special file never takes a data file.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
            why = "is not a regular file";
            return false;
        }
        if (::access(path.c_str(), W_OK) != 0) {
            why = std::strerror(errno);
            return false;
        }
        return true;
    }
    const auto slash = path.find_last_of('/');
    const std::string dir =
        slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : path.substr(0, slash));
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// Progress on standard error: one line rewritten in place on a terminal; elsewhere (a log, a
// pipe) a new line for each change, percentages in steps of ten.
class ProgressLine {
public:
    ProgressLine() : terminal_(::isatty(STDERR_FILENO) != 0) {}

    void Show(const std::string& text, int percent = -1) {
        if (text == last_) return;
        if (!terminal_ && percent >= 0 && percent % 10 != 0 && percent != 100) return;
        last_ = text;
        if (terminal_)
            std::fprintf(stderr, "\r%s\033[K", text.c_str());
        else
            std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        open_ = terminal_;
    }
    // Ends the rewritten line before anything else is printed.
    void Finish() {
        if (open_) std::fputc('\n', stderr);
        open_ = false;
    }

private:
    bool terminal_;
    bool open_ = false;
    std::string last_;
};

std::string ProgressText(bool isRead, int progress) {
    char percent[16];
    std::snprintf(percent, sizeof percent, " %d%%", progress);
    return LangString(isRead ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE") + percent;
}

// The prompt of a stage of a safe write: the backup and the check read the radio.
std::string StageText(int stage, int progress) {
    if (stage == SW_WRITE) return ProgressText(false, progress);
    char percent[16];
    std::snprintf(percent, sizeof percent, " %d%%", progress);
    return LangStringOrEnglish(stage == SW_BACKUP ? "IDS_STAGE_BACKUP" : "IDS_STAGE_CHECK") +
           percent;
}

std::string SearchText(int port) {
    return LangString("IDS_SEARCHCOMPORT") + std::string(static_cast<std::size_t>(port % 16), '.') +
           " COM" + std::to_string(port);
}

void PrintError(const std::string& key, const std::string& detail = {}) {
    std::fprintf(stderr, "%s: %s\n", LangString("IDS_ERROR").c_str(), LangString(key).c_str());
    if (!detail.empty()) std::fprintf(stderr, "(%s)\n", detail.c_str());
}

// A setting of section setup that is on unless it says "0" (missing = on).
bool SettingOn(const std::string& key) {
    return platform::GetPrivateProfileInt("setup", key, 1, GetSettingPath()) != 0;
}

// Prints the items that differ, one a line, on standard output.
int PrintDifferences(const std::vector<std::string>& differences) {
    for (const auto& item : differences) std::printf("%s\n", item.c_str());
    std::fflush(stdout);
    return differences.empty() ? kExitOk : kExitVerifyFailed;
}

// The exit of a session that ended with a final status other than done.
int ReportSessionFailure(int status, bool searchOn, const CComPort& port) {
    switch (status) {
    case XS_PORT_ERROR:
        // Without a search only one port was tried; if it did not open, say why.
        PrintError("IDS_ERROR_PORTCONN", searchOn ? std::string() : port.GetOpenFailure());
        return kExitPortError;
    case XS_TYPE_ERROR:
        PrintError("IDS_ERROR_TYPE");
        return kExitTypeError;
    case XS_READ_FAILED:
    case XS_WRITE_FAILED:
        // The window's failure texts ask for its OK button; a terminal has its own.
        std::fprintf(
            stderr, "%s\n",
            LangStringOrEnglish(status == XS_READ_FAILED ? "IDS_CLI_READFAIL" : "IDS_CLI_WRITEFAIL")
                .c_str());
        return kExitBlockFailed;
    default:
        std::fprintf(stderr, "radvex-cli: the transfer ended without a result (%d)\n", status);
        return kExitBlockFailed;
    }
}

void PrintNote(const char* key) {
    std::fprintf(stderr, "%s\n", LangStringOrEnglish(key).c_str());
}

// After a note that the radio no longer holds what it held: the backup that puts it back, or
// that there is none.
void PrintRestore(const CSafeWrite& write) {
    if (write.BackupPath().empty())
        PrintNote("IDS_BACKUP_NONE_MADE");
    else
        std::fprintf(stderr, "%s\n%s\n", LangStringOrEnglish("IDS_BACKUP_RESTORE").c_str(),
                     write.BackupPath().c_str());
}

int PrintBackupNotSaved(const CSafeWrite& write, int error) {
    std::fprintf(stderr, "%s\n(%s: %s)\n", LangStringOrEnglish("IDS_BACKUP_NOT_SAVED").c_str(),
                 write.BackupFolder().c_str(), std::strerror(error));
    return kExitCantCreate;
}

int RunTransfer(const std::string& command, const std::vector<std::string>& args) {
    Options options;
    if (const int bad = ParseArguments(command, args, options); bad >= 0) return bad;

    CliFiles files;
    files.ReadsAndWrites(options.device, "port device");
    if (options.isRead && !options.isVerify)
        files.Writes(options.file, "data file");
    else
        files.Reads(options.file, "data file");
    if (!options.isRead && options.backup != 0)
        files.Writes(options.backupDir.empty() ? DefaultBackupFolder() : options.backupDir,
                     "backup folder");
    if (const int failed = StartCliSession(command, files); failed != kExitOk) return failed;

    CRadvexDoc doc;
    SkipClearFlag() = true;
    doc.OnNewDocument();
    if (options.isRead && !options.isVerify) {
        std::string why;
        if (!CanCreate(options.file, why)) {
            std::fprintf(stderr, "radvex-cli: cannot create %s: %s\n", options.file.c_str(),
                         why.c_str());
            return kExitCantCreate;
        }
    } else {
        struct stat st {};
        if (::stat(options.file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "radvex-cli: cannot read %s: %s\n", options.file.c_str(),
                         S_ISDIR(st.st_mode) ? "is a folder" : std::strerror(errno));
            return kExitNoInput;
        }
        if (const int failed = LoadDataFile(doc, options.file); failed != kExitOk) return failed;
        // A file cut short would leave part of the radio erased. Counted from what was read,
        // not from the size on disk, which a pipe or FIFO does not have.
        if (doc.LastLoadBytes() < CRadvexDoc::kHeaderSize + CRadvexDoc::kRadioAreaSize) {
            std::fprintf(stderr, "radvex-cli: %s is too short to be a radio data file\n",
                         options.file.c_str());
            return kExitDataErr;
        }
    }

    const bool isWrite = !options.isRead;
    CSafeWrite safeWrite;
    if (isWrite) {
        CSafeWrite::Options safe;
        safe.backup = options.backup < 0 ? SettingOn("backup") : options.backup != 0;
        safe.verify = options.verify < 0 ? SettingOn("verify") : options.verify != 0;
        safe.backupFolder = options.backupDir;
        safeWrite.Prepare(doc.GetImage(), safe);
        // Before the port is opened: a backup that could not be kept would otherwise be found
        // only after the whole radio had been read for it.
        if (const int error = safeWrite.CheckBackupFolder())
            return PrintBackupNotSaved(safeWrite, error);
    }

    CComPort port;
    TransferInfo info;
    std::vector<BYTE> buffer(doc.GetImage(), doc.GetImage() + CRadvexDoc::kImageSize);
    const bool named = options.port != 0 || !options.device.empty();
    if (named) {
        const bool opened = options.device.empty() ? port.Open(options.port, 9600)
                                                   : port.OpenDevice(options.device, 9600);
        if (!opened) {
            PrintError("IDS_ERROR_PORTCONN", port.GetOpenFailure());
            return kExitPortError;
        }
    }
    info.port = &port;
    info.settingsPath = GetSettingPath();
    info.isRead = options.isRead ? 1 : 0;
    info.status = XS_RUNNING;
    info.buffer = buffer.data();
    info.cancel = 0;
    info.foundPort = -1;
    info.noSearch = (named || options.noSearch) ? 1 : 0;
    const bool searchOn =
        info.noSearch == 0 &&
        platform::GetPrivateProfileString("setup", "searchcom", "1", 8, info.settingsPath)
                .rfind('0', 0) != 0;

    struct sigaction action {}, oldInt {}, oldTerm {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    g_interrupted = 0;
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    ProgressLine line;
    int shownStage = isWrite ? safeWrite.Stage() : 0;
    line.Show(!isWrite ? LangString("IDS_PROMPT_READ")
              : shownStage == SW_BACKUP ? LangStringOrEnglish("IDS_STAGE_BACKUP")
                                        : LangString("IDS_PROMPT_WRITE"));
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        if (isWrite)
            safeWrite.Run(info);
        else
            TransferProc(&info);
        finished.store(true, std::memory_order_release);
    });
    int status = XS_RUNNING;
    while (!finished.load(std::memory_order_acquire)) {
        if (g_interrupted) {
            info.cancel = 1;
            break;
        }
        const int stage = isWrite ? safeWrite.Stage() : 0;
        if (stage != shownStage) {
            // A stage ends only once it has moved every block; each keeps its own line.
            line.Show(StageText(shownStage, 100), 100);
            line.Finish();
            shownStage = stage;
        }
        status = info.status.load(std::memory_order_acquire);
        const int progress = info.progress.load(std::memory_order_relaxed);
        if (status == XS_SEARCHING)
            line.Show(SearchText(progress));
        else if (status == XS_READING || status == XS_WRITING)
            line.Show(isWrite ? StageText(stage, progress) : ProgressText(true, progress),
                      progress);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.join();
    port.Close();
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    status = info.status.load(std::memory_order_acquire);
    if (g_interrupted) {
        line.Finish();
        std::fprintf(stderr, "radvex-cli: interrupted\n");
        if (isWrite && safeWrite.RadioChanged()) {
            // Say what the radio holds now, and what puts its old content back.
            PrintNote(safeWrite.Stage() == SW_CHECK ? "IDS_CHECK_CANCELLED" : "IDS_WARN_PARTWRITE");
            PrintRestore(safeWrite);
        }
        return kExitInterrupted;
    }

    if (!isWrite) {
        if (status != XS_READ_DONE) {
            line.Finish();
            return ReportSessionFailure(status, searchOn, port);
        }
        line.Show(ProgressText(true, 100), 100);
        line.Finish();
        if (options.isVerify) {
            const auto differences =
                DescribeImageDifferences(doc.GetImage(), buffer.data(), CRadvexDoc::kRadioAreaSize);
            PrintNote(differences.empty() ? "IDS_VERIFY_SAME" : "IDS_VERIFY_DIFFERS");
            return PrintDifferences(differences);
        }
        std::copy(buffer.begin(), buffer.begin() + CRadvexDoc::kRadioAreaSize, doc.GetImage());
        if (!doc.OnSaveDocument(options.file)) return kExitCantCreate;
        return kExitOk;
    }

    if (safeWrite.Outcome() == SWO_DONE || safeWrite.Outcome() == SWO_DIFFERS)
        line.Show(StageText(safeWrite.Stage(), 100), 100);
    line.Finish();
    if (!safeWrite.BackupPath().empty())
        std::fprintf(stderr, "%s %s\n", LangStringOrEnglish("IDS_BACKUP_SAVED").c_str(),
                     safeWrite.BackupPath().c_str());
    switch (safeWrite.Outcome()) {
    case SWO_DONE:
        return kExitOk;
    case SWO_BACKUP_NOT_SAVED:
        return PrintBackupNotSaved(safeWrite, safeWrite.BackupError());
    case SWO_BACKUP_LOST:
        std::fprintf(stderr, "%s\n%s\n", LangStringOrEnglish("IDS_BACKUP_LOST").c_str(),
                     safeWrite.BackupPath().c_str());
        return kExitCantCreate;
    case SWO_DIFFERS:
        PrintNote("IDS_CHECK_DIFFERS");
        PrintDifferences(DescribeImageDifferences(safeWrite.Written(), safeWrite.Checked(),
                                                  CRadvexDoc::kRadioAreaSize));
        return kExitVerifyFailed;
    case SWO_FAILED: {
        const int stage = safeWrite.Stage();
        const int exit = ReportSessionFailure(safeWrite.SessionStatus(), searchOn, port);
        if (stage == SW_BACKUP) {
            PrintNote("IDS_BACKUP_FAILED");
            return exit;
        }
        if (stage == SW_CHECK) {
            PrintNote("IDS_CHECK_FAILED");
            return kExitBlockFailed;
        }
        if (safeWrite.RadioChanged()) {
            // Failed partway: some blocks are new, the rest old.
            PrintNote("IDS_WARN_WRITEFAIL_PART");
            PrintRestore(safeWrite);
        }
        return exit;
    }
    default:
        std::fprintf(stderr, "radvex-cli: the transfer ended without a result (%d)\n", status);
        return kExitBlockFailed;
    }
}

int RunRead(const std::vector<std::string>& args) { return RunTransfer("read", args); }
int RunWrite(const std::vector<std::string>& args) { return RunTransfer("write", args); }
int RunVerify(const std::vector<std::string>& args) { return RunTransfer("verify", args); }

const CliCommandRegistrar kReadRegistrar(
    {"read", "read [--port N | --device PATH] [--no-search] FILE.qmd", &RunRead});
const CliCommandRegistrar kWriteRegistrar(
    {"write",
     "write [--port N | --device PATH] [--no-search] [--no-backup] [--no-verify] "
     "[--backup-dir DIR] FILE.qmd",
     &RunWrite});
const CliCommandRegistrar kVerifyRegistrar(
    {"verify", "verify [--port N | --device PATH] [--no-search] FILE.qmd", &RunVerify});

}  // namespace

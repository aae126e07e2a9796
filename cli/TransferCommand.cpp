// radvex-cli read|write: the radio transfer without a window. The exchange runs on a worker
// thread exactly as under the transfer dialog, and this thread polls the shared record every
// 20 ms, showing progress on standard error. Ctrl+C cancels the run and waits for the worker.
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
#include "link/ComPort.h"
#include "link/TransferInfo.h"
#include "link/TransferProc.h"
#include "platform/core/FileChecks.h"
#include "platform/core/PortMap.h"
#include "platform/core/Profile.h"
#include "radio/RadvexDoc.h"

namespace {

volatile sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

struct Options {
    bool isRead = true;
    int port = 0;            // 0: the `com` setting
    std::string device;      // a device path instead of a number
    bool noSearch = false;
    std::string file;
};

int UsageError(const std::string& command, const std::string& why) {
    std::fprintf(stderr, "radvex-cli %s: %s\nusage: radvex-cli %s [--port N | --device PATH] "
                         "[--no-search] FILE.qmd\n",
                 command.c_str(), why.c_str(), command.c_str());
    return kExitUsage;
}

// Fills `options` from the arguments; returns an exit code when they are not usable, else -1.
int ParseArguments(const std::string& command, const std::vector<std::string>& args,
                   Options& options) {
    options.isRead = command == "read";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--port" || arg == "--device") {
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
    // The port is the other end of the transfer: a data file there would be read from, or
    // written into, the radio's own line.
    if (!options.device.empty() && platform::IsSameFile(options.device, options.file))
        return UsageError(command, "the data file is the port device itself");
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

std::string SearchText(int port) {
    return LangString("IDS_SEARCHCOMPORT") + std::string(static_cast<std::size_t>(port % 16), '.') +
           " COM" + std::to_string(port);
}

void PrintError(const std::string& key, const std::string& detail = {}) {
    std::fprintf(stderr, "%s: %s\n", LangString("IDS_ERROR").c_str(), LangString(key).c_str());
    if (!detail.empty()) std::fprintf(stderr, "(%s)\n", detail.c_str());
}

int RunTransfer(const std::string& command, const std::vector<std::string>& args) {
    Options options;
    if (const int bad = ParseArguments(command, args, options); bad >= 0) return bad;

    if (const int failed = StartCliSession(); failed != kExitOk) return failed;

    CRadvexDoc doc;
    SkipClearFlag() = true;
    doc.OnNewDocument();
    if (options.isRead) {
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
    line.Show(LangString(options.isRead ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE"));
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        TransferProc(&info);
        finished.store(true, std::memory_order_release);
    });
    int status = XS_RUNNING;
    while (!finished.load(std::memory_order_acquire)) {
        if (g_interrupted) {
            info.cancel = 1;
            break;
        }
        status = info.status.load(std::memory_order_acquire);
        const int progress = info.progress.load(std::memory_order_relaxed);
        if (status == XS_SEARCHING)
            line.Show(SearchText(progress));
        else if (status == XS_READING || status == XS_WRITING)
            line.Show(ProgressText(options.isRead, progress), progress);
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
        return kExitInterrupted;
    }

    switch (status) {
    case XS_READ_DONE: {
        line.Show(ProgressText(true, 100), 100);
        line.Finish();
        std::copy(buffer.begin(), buffer.begin() + CRadvexDoc::kRadioAreaSize, doc.GetImage());
        if (!doc.OnSaveDocument(options.file)) return kExitCantCreate;
        return kExitOk;
    }
    case XS_WRITE_DONE:
        line.Show(ProgressText(false, 100), 100);
        line.Finish();
        return kExitOk;
    case XS_PORT_ERROR:
        line.Finish();
        // Without a search only one port was tried; if it did not open, say why.
        PrintError("IDS_ERROR_PORTCONN", searchOn ? std::string() : port.GetOpenFailure());
        return kExitPortError;
    case XS_TYPE_ERROR:
        line.Finish();
        PrintError("IDS_ERROR_TYPE");
        return kExitTypeError;
    case XS_READ_FAILED:
    case XS_WRITE_FAILED:
        line.Finish();
        std::fprintf(stderr, "%s\n",
                     LangString(status == XS_READ_FAILED ? "IDS_PROMPT_READFAIL"
                                                         : "IDS_PROMPT_WRITEFAIL")
                         .c_str());
        return kExitBlockFailed;
    default:
        line.Finish();
        std::fprintf(stderr, "radvex-cli: the transfer ended without a result (%d)\n", status);
        return kExitBlockFailed;
    }
}

int RunRead(const std::vector<std::string>& args) { return RunTransfer("read", args); }
int RunWrite(const std::vector<std::string>& args) { return RunTransfer("write", args); }

const CliCommandRegistrar kReadRegistrar(
    {"read", "read [--port N | --device PATH] [--no-search] FILE.qmd", &RunRead});
const CliCommandRegistrar kWriteRegistrar(
    {"write", "write [--port N | --device PATH] [--no-search] FILE.qmd", &RunWrite});

}  // namespace

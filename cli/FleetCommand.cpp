// radvex-cli fleet: one plan into many radios, one cable each, all cables at once. The stations
// (link/Fleet.h) run the safe write on their own threads; this thread prints a line whenever a
// cable's state changes, a summary per round, and waits for Enter between rounds. Standard
// input, the hot-plug watch and the signals are waited on together with poll(); while radios
// are running the stations are looked at every 50 ms, as the window's timer does.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "cli/CliFiles.h"
#include "cli/CliSession.h"
#include "cli/Command.h"
#include "link/BackupStore.h"
#include "link/Fleet.h"
#include "link/FleetLog.h"
#include "link/FleetPlug.h"
#include "platform/core/FrameworkText.h"
#include "platform/core/Profile.h"
#include "radio/RadvexDoc.h"

namespace {

// This one string is both the usage shown by UsageError and the usage line given to the registrar;
// --device may be repeated.
constexpr char kUsage[] =
    "fleet PLAN.qmd [--device DEV]... [--on-plug] [--watch DIR] [--rounds N] [--radios N] "
    "[--log FILE] [--no-backup] [--no-verify] [--any-band] [--backup-dir DIR]";
// Sets how often the stations are looked at while any radio runs; it is also the poll timeout in
// that case.
constexpr int kLookMs = 50;

// backup and verify are -1 when setting.ini decides, and 0 after --no-backup or --no-verify;
// nothing sets them to 1.
struct Options {
    std::string plan;
    std::vector<std::string> devices;
    bool onPlug = false;
    std::string watch;
    int rounds = 0;  // 0: ask after each round
    int radios = 0;  // 0: no limit
    std::string log;
    int backup = -1;  // -1: as setting.ini says
    int verify = -1;
    bool anyBand = false;
    std::string backupDir;
};

// Returns 64, which ParseArguments passes on as its result.
int UsageError(const std::string& why) {
    std::fprintf(stderr, "radvex-cli fleet: %s\nusage: radvex-cli %s\n", why.c_str(), kUsage);
    return kExitUsage;
}

// Accepts only a whole decimal string from 1 to 1000000. "0", "12a" and "" are all refused, and
// value is left unchanged when the text is refused.
bool PositiveNumber(const std::string& text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || n < 1 || n > 1000000) return false;
    value = static_cast<int>(n);
    return true;
}

// Returns -1 when the arguments are good, and otherwise an exit code of 0 or more, which is why
// RunFleet tests bad >= 0. A value only has to be non-empty, so "--log --no-backup" makes the log
// file "--no-backup".
int ParseArguments(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--device") {
            if (!value(text)) return UsageError("--device needs a path");
            o.devices.push_back(text);
        } else if (arg == "--on-plug") {
            o.onPlug = true;
        } else if (arg == "--watch") {
            if (!value(o.watch)) return UsageError("--watch needs a folder");
        } else if (arg == "--rounds" || arg == "--radios") {
            if (!value(text) || !PositiveNumber(text, arg == "--rounds" ? o.rounds : o.radios))
                return UsageError(arg + " needs a number from 1");
        } else if (arg == "--log") {
            if (!value(o.log)) return UsageError("--log needs a file");
        } else if (arg == "--backup-dir") {
            if (!value(o.backupDir)) return UsageError("--backup-dir needs a folder");
        } else if (arg == "--no-backup") {
            o.backup = 0;
        } else if (arg == "--no-verify") {
            o.verify = 0;
        } else if (arg == "--any-band") {
            o.anyBand = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else if (o.plan.empty()) {
            o.plan = arg;
        } else {
            return UsageError("only one plan file");
        }
    }
    if (o.plan.empty()) return UsageError("no plan file named");
    return -1;
}

// Signals reach the poll() through a pipe.
int g_signalPipe[2] = {-1, -1};

// Only calls write on the pipe and restores errno, so the code the signal interrupted still sees
// its own errno. The pipe is non-blocking, so a full pipe loses the byte instead of blocking the
// handler; one unread byte is enough to wake poll.
void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// Reads the key from the [setup] section; a missing key counts as on, because the default is 1.
bool SettingOn(const std::string& key) {
    return platform::GetPrivateProfileInt("setup", key, 1, GetSettingPath()) != 0;
}

// Each line is flushed at once, so progress shows even when standard output is a file or a pipe.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Keeps references to the fleet and the options, which must outlive it. All of its state is
// touched only by the thread that calls Run.
class FleetRun {
public:
    FleetRun(CFleet& fleet, const Options& options) : fleet_(fleet), options_(options) {}

    // The whole command after the set-up; returns the exit code.
    int Run(CFleetPlug* plug) {
        plug_ = plug;
        return options_.onPlug ? RunOnPlug() : RunRounds();
    }

private:
    // Starts every row that is free, as far as --radios allows. Returns the rows started.
    std::vector<std::size_t> StartRows() {
        // Rows that fleet_.Start declines are not counted against --radios and are not returned.
        std::vector<std::size_t> started;
        for (std::size_t i = 0; i < fleet_.Size(); ++i) {
            if (LimitReached()) break;
            // A cable found earlier and pulled out since is left out of the round; one the
            // user named fails loudly instead.
            struct stat st {};
            // This stat check only applies to cables that were found; cables named with --device
            // always go to Start.
            if (options_.devices.empty() &&
                ::stat(fleet_.Station(i).Cable().device.c_str(), &st) != 0)
                continue;
            if (fleet_.Start(i)) {
                ++tried_;
                started.push_back(i);
                // The fleet may have grown through TakePlugged, so shown_ is resized first; -1
                // makes the next ShowChanges print the new state.
                shown_.resize(fleet_.Size(), -1);
                shown_[i] = -1;
            }
        }
        return started;
    }

    // tried_ counts attempts across all rounds. For example, with --radios 5 and 3 cables, round 1
    // starts 3 and round 2 stops after 2.
    bool LimitReached() const { return options_.radios > 0 && tried_ >= options_.radios; }

    // One line for every row whose state changed since it was last shown.
    void ShowChanges() {
        // Rows may have been added since the last call, so new entries start at -1 (not shown).
        shown_.resize(fleet_.Size(), -1);
        for (std::size_t i = 0; i < fleet_.Size(); ++i) {
            const CFleetStation& s = fleet_.Station(i);
            const FleetState state = s.State();
            // A row is printed only when its state differs from the state it last showed, so
            // looking every 50 ms prints nothing while states hold.
            if (static_cast<int>(state) == shown_[i]) continue;
            shown_[i] = static_cast<int>(state);
            std::string line = s.Cable().name + ": ";
            // A finished row shows its result and duration, for example " (12.3 s)".
            if (state == FleetState::Done || state == FleetState::Failed) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, " (%.1f s)", s.Result().seconds);
                line += FleetResultText(s.Result()) + seconds;
            } else {
                line += FleetStateText(state);
            }
            Say(line);
        }
    }

    // Handles what woke the poll: a signal, a plugged cable. True when a signal came.
    bool Signalled(const pollfd& signalFd) {
        // Drains up to 16 pending bytes. Only the first signal announces the stop and calls
        // StopAll; later signals are just drained, and the function still returns true.
        if ((signalFd.revents & POLLIN) == 0) return false;
        char bytes[16];
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], bytes, sizeof bytes);
        if (!interrupted_) {
            interrupted_ = true;
            Say(FleetText("IDS_FLEET_STOPPING"));
            fleet_.StopAll();
        }
        return true;
    }

    // New rows for the cables that settled; in on-plug mode they start at once.
    void TakePlugged() {
        if (plug_ == nullptr) return;
        for (const FleetCable& cable : plug_->TakeSettled()) {
            const std::size_t before = fleet_.Size();
            // A row below before is a cable the fleet already had, so shown_ grows only for new
            // rows.
            const std::size_t row = fleet_.AddCable(cable);
            if (row >= before) shown_.resize(fleet_.Size(), -1);
            // A plugged cable starts at once only in on-plug mode, while nothing asks to stop and
            // the limit is not reached. Otherwise a new row is shown as Waiting and marked as
            // shown, so ShowChanges does not repeat it.
            if (options_.onPlug && !interrupted_ && !quitting_ && !LimitReached() &&
                fleet_.Start(row)) {
                ++tried_;
                attempts_.push_back(row);
                shown_[row] = -1;
            } else if (row >= before) {
                Say(cable.name + ": " + FleetStateText(FleetState::Waiting));
                shown_[row] = static_cast<int>(FleetState::Waiting);
            }
        }
    }

    // Waits for the plug watch, the signals and (when `input`) standard input, at most
    // `timeoutMs` (-1: no limit). Returns the bytes read from standard input; `eof` is set
    // at its end.
    std::string Wait(bool input, int timeoutMs, bool& eof) {
        // poll ignores entries whose fd is -1, so the same array works without a plug watch or
        // without reading input.
        pollfd fds[3] = {{g_signalPipe[0], POLLIN, 0},
                         {plug_ != nullptr ? plug_->Fd() : -1, POLLIN, 0},
                         {input && !stdinClosed_ ? STDIN_FILENO : -1, POLLIN, 0}};
        if (plug_ != nullptr) {
            // The wait is cut to the time until the next cable settles. For example, with
            // timeoutMs -1 and settle 300, poll waits at most 300 ms, so the cable is taken as
            // soon as it settles.
            const int settle = plug_->MsUntilSettled();
            if (settle >= 0 && (timeoutMs < 0 || settle < timeoutMs)) timeoutMs = settle;
        }
        // If poll fails (for example when a signal interrupts it), no input is read, but plugged
        // cables are still taken below.
        const int ready = ::poll(fds, 3, timeoutMs);
        std::string text;
        if (ready > 0) {
            Signalled(fds[0]);
            // POLLHUP and POLLERR are included so that a closed input is read, returns 0 and is
            // seen as its end.
            if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[256];
                const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                // EINTR and EAGAIN mean no input yet; any other error ends the input. stdinClosed_
                // keeps standard input out of later polls, which would otherwise return at once
                // every time.
                if (n > 0)
                    text.assign(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    eof = stdinClosed_ = true;
            }
        }
        // This runs after every wake, including timeouts, so settled cables are taken however the
        // wait ended.
        TakePlugged();
        return text;
    }

    // Standard input is not read while radios run, so keystrokes wait in the terminal until the
    // next prompt. The last ShowChanges prints the final states once AnyRunning turns false.
    void WaitWhileRunning() {
        while (fleet_.AnyRunning()) {
            bool eof = false;
            Wait(false, kLookMs, eof);
            ShowChanges();
        }
        ShowChanges();
    }

    // Exit code from the attempts given: 4 when a check differed, 3 when anything else failed.
    int ExitOf(const std::vector<std::size_t>& rows) const {
        // A differing check takes precedence over other failures: with one CheckDiffers and one
        // other failure, the result is 4.
        bool differs = false, failed = false;
        for (const std::size_t i : rows) {
            const FleetReason reason = fleet_.Station(i).Result().reason;
            differs |= reason == FleetReason::CheckDiffers;
            failed |= reason != FleetReason::None;
        }
        return differs ? kExitVerifyFailed : failed ? kExitBlockFailed : kExitOk;
    }

    // The third number is the rows started minus those done, so it counts every attempt that did
    // not end Done.
    int Summary(int round, const std::vector<std::size_t>& rows) {
        int done = 0;
        for (const std::size_t i : rows) done += fleet_.Station(i).Result().Done() ? 1 : 0;
        Say(FleetText("IDS_FLEET_SUMMARY", {std::to_string(round), std::to_string(done),
                                            std::to_string(static_cast<int>(rows.size()) - done)}));
        return ExitOf(rows);
    }

    // Each round overwrites exit, so the code returned is that of the last round that finished.
    int RunRounds() {
        int exit = kExitOk;
        for (int round = 1;; ++round) {
            Say(FleetText("IDS_FLEET_ROUND", {std::to_string(round)}));
            const std::vector<std::size_t> rows = StartRows();
            WaitWhileRunning();
            exit = Summary(round, rows);
            if (interrupted_) return kExitInterrupted;
            // With --rounds N the loop stops after round N, and it also stops once --radios is
            // reached.
            if (LimitReached() || (options_.rounds > 0 && round >= options_.rounds)) break;
            // Given --rounds, the next round starts without asking.
            if (options_.rounds > 0) continue;
            Say(FleetText("IDS_FLEET_NEXT"));
            // Enter starts the next round; q or the end of input stops.
            std::string line;
            // Reads until a newline arrives; a partial line is kept and added to.
            for (;;) {
                bool eof = false;
                line += Wait(true, -1, eof);
                if (interrupted_) return kExitInterrupted;
                if (eof) return exit;
                if (line.find('\n') != std::string::npos) break;
            }
            // Only the first non-blank character counts, so "quit" stops as well and an empty line
            // starts the next round. Anything typed after the newline is dropped with line.
            const auto first = line.find_first_not_of(" \t");
            if (first != std::string::npos && (line[first] == 'q' || line[first] == 'Q'))
                return exit;
        }
        return exit;
    }

    // The loop ends only when nothing runs and a signal, a q line, the end of input or the
    // --radios limit asks for it. While nothing runs, poll waits without a limit until a plug, a
    // signal or input wakes it.
    int RunOnPlug() {
        Say(FleetText("IDS_FLEET_ON_PLUG"));
        for (const std::size_t row : StartRows()) attempts_.push_back(row);
        std::string line;
        for (;;) {
            ShowChanges();
            const bool running = fleet_.AnyRunning();
            if (!running && (interrupted_ || quitting_ || LimitReached())) break;
            bool eof = false;
            // After quitting_ is set, standard input is no longer polled, and running radios are
            // left to finish.
            line += Wait(!quitting_, running ? kLookMs : -1, eof);
            if (eof) quitting_ = true;
            // Each complete line is checked in turn. first < end keeps the test on the current
            // line: in "\nq\n", the first line is empty, first is 1 and end is 0, so that line is
            // skipped and the next one sets quitting_.
            for (std::size_t end; (end = line.find('\n')) != std::string::npos;) {
                const auto first = line.find_first_not_of(" \t");
                if (first < end && (line[first] == 'q' || line[first] == 'Q')) quitting_ = true;
                line.erase(0, end + 1);
            }
        }
        ShowChanges();
        if (interrupted_) return kExitInterrupted;
        // The exit code covers every attempt made during the whole on-plug session.
        return ExitOf(attempts_);
    }

    CFleet& fleet_;
    const Options& options_;
    CFleetPlug* plug_ = nullptr;
    std::vector<int> shown_;  // the state each row showed last; -1: not shown
    // These are the rows started in on-plug mode; ExitOf reads them for the final code.
    std::vector<std::size_t> attempts_;
    int tried_ = 0;
    // Set by the first signal. After that, no new radio starts and both modes return 130.
    bool interrupted_ = false;
    bool quitting_ = false;
    bool stdinClosed_ = false;
};

// Follows a fixed order: parse the arguments, check the files, load the plan, open the log,
// collect cables, install the signal handlers, run, then wait for every station before restoring
// the handlers.
int RunFleet(const std::vector<std::string>& args) {
    Options options;
    if (const int bad = ParseArguments(args, options); bad >= 0) return bad;
    CliFiles files;
    files.Reads(options.plan, "plan");
    // Each device is declared as read and written, so two spellings of one port are refused.
    for (const std::string& device : options.devices) files.ReadsAndWrites(device, "port device");
    // The default log path is declared when --log is absent, so it too is checked against the
    // other files.
    files.Writes(options.log.empty() ? CFleetLog::DefaultPath() : options.log, "log file");
    // The backup folder is declared unless --no-backup was given, even when setting.ini turns
    // backups off.
    if (options.backup != 0)
        files.Writes(options.backupDir.empty() ? DefaultBackupFolder() : options.backupDir,
                     "backup folder");
    if (const int failed = StartCliSession("fleet", files); failed != kExitOk) return failed;

    CRadvexDoc doc;
    struct stat st {};
    // stat comes first so that a folder given as the plan is reported as such; otherwise the
    // message uses stat's errno.
    if (::stat(options.plan.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "radvex-cli: cannot read %s: %s\n", options.plan.c_str(),
                     S_ISDIR(st.st_mode) ? "is a folder" : std::strerror(errno));
        return kExitNoInput;
    }
    if (const int failed = LoadDataFile(doc, options.plan); failed != kExitOk) return failed;
    // A file that loads must still hold at least the header and the radio area to serve as a plan.
    if (doc.LastLoadBytes() < CRadvexDoc::kHeaderSize + CRadvexDoc::kRadioAreaSize) {
        std::fprintf(stderr, "radvex-cli: %s is too short to be a radio data file\n",
                     options.plan.c_str());
        return kExitDataErr;
    }
    const CFleetPlan plan(doc.GetImage(), options.plan);

    CFleetLog log;
    const std::string logPath = options.log.empty() ? CFleetLog::DefaultPath() : options.log;
    // Open returns a nonzero error code on failure, which ErrorText turns into words.
    if (const int error = log.Open(logPath)) {
        std::fprintf(
            stderr, "radvex-cli: %s\n",
            FleetText("IDS_FLEET_LOG_ERROR", {logPath + " (" + platform::ErrorText(error) + ")"})
                .c_str());
        return kExitCantCreate;
    }

    const std::string linkFolder = options.watch.empty() ? kSerialByIdFolder : options.watch;
    CFleet fleet;
    CFleetStation::Options stationOptions;
    // An option from the command line takes precedence over setting.ini.
    stationOptions.backup = options.backup < 0 ? SettingOn("backup") : options.backup != 0;
    stationOptions.verify = options.verify < 0 ? SettingOn("verify") : options.verify != 0;
    stationOptions.anyBand = options.anyBand;
    stationOptions.backupFolder = options.backupDir;
    fleet.SetPlan(plan);
    fleet.SetOptions(stationOptions);
    fleet.SetLog(&log);
    if (options.devices.empty()) {
        for (const FleetCable& cable : FindCables(linkFolder)) fleet.AddCable(cable);
    } else {
        for (const std::string& device : options.devices)
            fleet.AddCable(CableForPath(device, linkFolder));
    }

    // Cables plugged in join: without --device every cable counts, and --on-plug asks for it.
    CFleetPlug plug;
    const bool watching = options.devices.empty() || options.onPlug;
    if (watching) {
        std::string error;
        // A watch that cannot start is fatal only with --on-plug; otherwise the command goes on
        // with the cables it already has.
        if (!plug.Start(linkFolder, true, error)) {
            std::fprintf(stderr, "radvex-cli: %s\n", error.c_str());
            if (options.onPlug) return kExitPortError;
        }
    }

    Say(FleetText("IDS_FLEET_PLAN",
                  {plan.FileName(), plan.ShortFingerprint(), FleetBandText(plan.Band())}));
    if (!stationOptions.backup && !options.anyBand) Say(FleetText("IDS_FLEET_NO_GUARD"));
    // An empty fleet is fatal unless in on-plug mode, where cables may still arrive.
    if (fleet.Size() == 0 && !options.onPlug) {
        std::fprintf(stderr, "%s\n", FleetText("IDS_FLEET_NO_CABLES").c_str());
        return kExitPortError;
    }
    Say(FleetText("IDS_FLEET_CABLES", {std::to_string(fleet.Size())}));

    // The handlers are installed only after the set-up, so an earlier Ctrl-C ends the process in
    // the default way.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "radvex-cli: %s\n", std::strerror(errno));
        return kExitCantCreate;
    }
    // sa_flags stays 0, so there is no SA_RESTART and a signal interrupts poll instead of resuming
    // it.
    struct sigaction action {
    }, oldInt{}, oldTerm{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    FleetRun run(fleet, options);
    // The plug is passed only when watching and its descriptor is valid, so a watch that failed to
    // start without --on-plug means no plug at all.
    const int exit = run.Run(watching && plug.Fd() >= 0 ? &plug : nullptr);
    // WaitAll runs while the handlers and the pipe are still in place, so a signal during the wait
    // still writes to an open pipe.
    fleet.WaitAll();

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    // Resetting the descriptors to -1 keeps later code from using the numbers of the closed pipe.
    g_signalPipe[0] = g_signalPipe[1] = -1;

    const CFleet::Totals totals = fleet.GetTotals();
    Say(FleetText("IDS_FLEET_TOTALS",
                  {std::to_string(totals.done), std::to_string(totals.failed), log.Path()}));
    return exit;
}

const CliCommandRegistrar kFleetRegistrar({"fleet", kUsage, &RunFleet});

}  // namespace

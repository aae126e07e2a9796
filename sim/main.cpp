// radvex-sim: a simulated radio on a pseudo-terminal. It prints the device to open, answers the
// programming protocol until it is interrupted (or hangs up as told), and can save what it holds.
// With --radios N it serves N independent radios at once, one pseudo-terminal and one thread
// each, as N cables with a radio on each would be.
#include <signal.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "link/RadioAreaFile.h"
#include "platform/core/ConsoleDesktop.h"
#include "radvex/Version.h"
#include "sim/RadioSim.h"

namespace {

// Set by OnSignal and polled by RadioSim::Run in single-radio mode; atomic because the handler and
// the loop share it.
std::atomic<bool> g_stop{false};
// Points at the running simulator only while Run is in progress and is null otherwise; in
// multi-radio mode it stays null, since the signals there are blocked and taken with sigwaitinfo
// or sigtimedwait instead.
RadioSim* g_sim = nullptr;

// Does no more than store the flag and call Interrupt, which the simulator declares safe in a
// signal handler.
void OnSignal(int) {
    g_stop = true;
    if (g_sim != nullptr) g_sim->Interrupt();
}

constexpr const char* kUsage =
    "usage: radvex-sim [options]\n"
    "  --link PATH        also make PATH a symbolic link to the device\n"
    "  --image FILE.qmd   start with the radio memory of a data file (default: factory defaults)\n"
    "  --save FILE.qmd    save the radio memory to a data file when the simulator ends\n"
    "  --fast             answer at once instead of at 9600-baud pace\n"
    "  --version          print the version and end\n"
    "several radios:\n"
    "  --radios N         serve N radios (1-64), one pseudo-terminal each; prints one line\n"
    "                     per radio as it comes on the line: its number and its device\n"
    "  --link-dir DIR     make DIR/radio-K a link to radio K's device while it is on the\n"
    "                     line (as udev makes by-id links); removed when it goes off\n"
    "  --radio K          the fault switches after it (up to the next --radio) act on\n"
    "                     radio K alone; those before the first --radio on every radio\n"
    "  --plug-after S     the radio comes on the line S seconds after the start (0.1 steps)\n"
    "  --pull-after S     the radio's cable is pulled out S seconds after the start\n"
    "  with --radios, --save FILE.qmd saves radio K as FILE-K.qmd\n"
    "faults:\n"
    "  --silent           never answer\n"
    "  --ack-connect K    ignore the first K-1 connect requests\n"
    "  --ident-bytes N    send N bytes of identification (0-8)\n"
    "  --short-read K     answer the reads of block K with 11 bytes\n"
    "  --refuse-write K   refuse (0x15) the writes of block K\n"
    "  --no-ack-byte      send nothing after the PC's acknowledgements\n"
    "  --hang-up K        go off the line after block K\n"
    "  --hang-up-at K     go off the line when block K is asked for, without answering it\n"
    "  --latency MS       wait MS milliseconds before every answer\n"
    "  --connect-latency MS  acknowledge connect requests MS milliseconds late\n"
    "  --ident-latency MS    send the identification MS milliseconds late\n"
    "  --block-latency K:MS[:N]  answer the first N frames of block K (default: all of them)\n"
    "                     MS milliseconds late\n"
    "  --late-ack-byte K:MS  send the byte after the PC's acknowledgement of block K\n"
    "                     (0: of the identification) MS milliseconds late\n"
    "  --read-junk N      send N junk bytes after every read reply\n"
    "  --reply-gap MS     pause MS milliseconds before the last byte of every read reply\n"
    "  --corrupt-write K[:I]  store byte I (0-7, default 0) of block K wrong when written\n"
    "  --faults-from N    the faults above act only from the N-th session on\n"
    "  --faults-every N   ... and then only in every N-th session (an intermittent fault)\n";

// Base-10 strtol; rejects empty text, any trailing character, overflow (errno set) and values
// outside min..max: "12" passes, "12x" and "" fail. `value` is written only on success.
bool ParseNumber(const char* text, int min, int max, int& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max) return false;
    value = static_cast<int>(v);
    return true;
}

// "K:MS[:N]", as in --block-latency 62:600:1; *third is left alone when N is not given.
bool ParseTriple(const char* text, int minFirst, int maxFirst, int minSecond, int maxSecond,
                 int minThird, int maxThird, int& first, int& second, int& third) {
    // "62:600:1" gives 62, 600 and 1; "62:600" leaves third as it was; "62" fails for want of a
    // colon; "62:600:1:2" fails because "1:2" is not a number. first can already be written when a
    // later part fails.
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) return false;
    const char* secondColon = std::strchr(colon + 1, ':');
    const std::string head(text, colon);
    const std::string middle =
        secondColon != nullptr ? std::string(colon + 1, secondColon) : std::string(colon + 1);
    if (!ParseNumber(head.c_str(), minFirst, maxFirst, first) ||
        !ParseNumber(middle.c_str(), minSecond, maxSecond, second))
        return false;
    return secondColon == nullptr || ParseNumber(secondColon + 1, minThird, maxThird, third);
}

// "K:MS", as in --late-ack-byte 5:80.
bool ParsePair(const char* text, int minFirst, int maxFirst, int minSecond, int maxSecond,
               int& first, int& second) {
    // "5:80" gives 5 and 80; "5:80:1" fails because "80:1" has trailing characters.
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) return false;
    const std::string head(text, colon);
    return ParseNumber(head.c_str(), minFirst, maxFirst, first) &&
           ParseNumber(colon + 1, minSecond, maxSecond, second);
}


// One parsed command line, seen from one radio. plugAfter 0 puts the radio on the line at once,
// and the pullAfter of -1 means it is never pulled.
struct Config {
    SimFaults faults;
    std::string link, image, save, linkDir;
    bool fast = false;
    int radios = 0;  // 0: the single radio of old, on the main thread
    int highestRadio = 0;  // the highest K of the --radio switches
    double plugAfter = 0;
    double pullAfter = -1;
};

// !(v >= 0) rejects NaN as well as negative numbers, and the upper bound rejects infinity; "0.25"
// passes.
bool ParseSeconds(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(v >= 0) || v > 86400) return false;
    value = v;
    return true;
}

// Reads the arguments for radio `radio` (counting from 1): the switches after "--radio K"
// count only for K. Returns -1 when the simulator is to run, else the exit code.
int Parse(int argc, char** argv, int radio, Config& config) {
    // current stays 0 until the first --radio, so fault switches before any --radio land in every
    // radio's record. Switches that are not faults, such as --image or --radios, always land in
    // config, whichever radio is current.
    SimFaults& faults = config.faults;
    SimFaults ignored;
    int current = 0;
    double ignoredSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, or yields null when the command line ends
        // there.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // A fault switch for another radio is still checked, into a scrap record.
        const bool mine = current == 0 || current == radio;
        SimFaults& f = mine ? faults : ignored;
        auto number = [&](int min, int max, int& out) {
            const char* text = value();
            if (text == nullptr || !ParseNumber(text, min, max, out)) {
                std::fprintf(stderr, "radvex-sim: %s needs a number from %d to %d\n",
                             arg.c_str(), min, max);
                // Exits at once with 64, the same code the switches below return.
                std::exit(64);
            }
        };
        auto path = [&](std::string& out) {
            const char* text = value();
            if (text == nullptr || *text == '\0') {
                std::fprintf(stderr, "radvex-sim: %s needs a path\n", arg.c_str());
                std::exit(64);
            }
            out = text;
        };
        auto seconds = [&](double& out) {
            const char* text = value();
            // A --plug-after or --pull-after that belongs to another radio still has to be valid,
            // but is stored in a scrap value.
            if (text == nullptr || !ParseSeconds(text, mine ? out : ignoredSeconds)) {
                std::fprintf(stderr, "radvex-sim: %s needs seconds from 0 to 86400\n",
                             arg.c_str());
                std::exit(64);
            }
        };
        if (arg == "--link") path(config.link);
        else if (arg == "--image") path(config.image);
        else if (arg == "--save") path(config.save);
        else if (arg == "--fast") config.fast = true;
        else if (arg == "--radios") number(1, 64, config.radios);
        else if (arg == "--link-dir") path(config.linkDir);
        else if (arg == "--radio") {
            // Moves the target of the following fault and timing switches to radio K; main later
            // checks that K names a radio.
            number(1, 64, current);
            config.highestRadio = std::max(config.highestRadio, current);
        }
        else if (arg == "--plug-after") seconds(config.plugAfter);
        else if (arg == "--pull-after") seconds(config.pullAfter);
        else if (arg == "--faults-every") number(1, 1000000, f.faultsEverySession);
        else if (arg == "--silent") f.silent = true;
        else if (arg == "--ack-connect") number(1, 1000000, f.ackConnectFrom);
        else if (arg == "--ident-bytes") number(0, 8, f.identificationSize);
        else if (arg == "--short-read") number(1, 124, f.shortReadAtBlock);
        else if (arg == "--refuse-write") number(1, 124, f.refuseWriteAtBlock);
        else if (arg == "--no-ack-byte") f.noByteAfterAck = true;
        else if (arg == "--hang-up") number(1, 124, f.hangUpAfterBlock);
        else if (arg == "--hang-up-at") number(1, 124, f.hangUpAtBlock);
        else if (arg == "--latency") number(0, 10000, f.extraLatencyMs);
        else if (arg == "--connect-latency") number(0, 10000, f.connectAckLatencyMs);
        else if (arg == "--ident-latency") number(0, 10000, f.identificationLatencyMs);
        else if (arg == "--block-latency") {
            const char* text = value();
            if (text == nullptr ||
                !ParseTriple(text, 1, 124, 1, 10000, 1, 1000000, f.blockLatencyAtBlock,
                             f.blockLatencyMs, f.blockLatencyCount)) {
                std::fprintf(stderr,
                             "radvex-sim: %s needs K:MS or K:MS:N, a block from 1 to 124, "
                             "milliseconds from 1 to 10000 and a count from 1\n",
                             arg.c_str());
                return 64;
            }
        }
        else if (arg == "--late-ack-byte") {
            const char* text = value();
            // Block 0 is allowed here, for the answer to the acknowledgement of the
            // identification.
            if (text == nullptr || !ParsePair(text, 0, 124, 1, 10000, f.lateAckByteBlock,
                                              f.lateAckByteMs)) {
                std::fprintf(stderr,
                             "radvex-sim: %s needs K:MS, a block from 0 to 124 and milliseconds "
                             "from 1 to 10000\n",
                             arg.c_str());
                return 64;
            }
        } else if (arg == "--read-junk") number(0, 12, f.readReplyJunk);
        else if (arg == "--reply-gap") number(0, 10000, f.readReplyGapMs);
        else if (arg == "--faults-from") number(1, 1000000, f.faultsFromSession);
        else if (arg == "--corrupt-write") {
            const char* text = value();
            const bool pair = text != nullptr && std::strchr(text, ':') != nullptr;
            if (text == nullptr ||
                (pair ? !ParsePair(text, 1, 124, 0, 7, f.corruptWriteBlock,
                                   f.corruptWriteByte)
                      : !ParseNumber(text, 1, 124, f.corruptWriteBlock))) {
                std::fprintf(stderr,
                             "radvex-sim: %s needs K or K:I, a block from 1 to 124 and a byte "
                             "from 0 to 7\n",
                             arg.c_str());
                return 64;
            }
        }
        else if (arg == "--help" || arg == "-h") {
            // --help and --version stop the parse where they stand, so arguments after them are
            // never checked.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("radvex-sim %s\n", RADVEX_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "radvex-sim: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 64;
        }
    }

    // Any value of 0 or more is an exit code for the caller to return at once.
    return -1;
}

// The radio area a radio starts with. False after printing why.
bool InitialMemory(const Config& config, std::vector<std::uint8_t>& memory) {
    // With no --image every radio starts from the factory radio area.
    if (config.image.empty()) {
        memory = FactoryRadioArea();
        return true;
    }
    std::string error;
    if (!LoadRadioArea(config.image, memory, error)) {
        std::fprintf(stderr, "radvex-sim: %s\n", error.c_str());
        return false;
    }
    return true;
}

// "FILE.qmd" -> "FILE-3.qmd"
std::string NumberedPath(const std::string& path, int k) {
    // A dot counts as the extension only when it comes after the last slash: "a/b.qmd" with 3
    // gives "a/b-3.qmd", "dir.d/file" gives "dir.d/file-3".
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string n = "-" + std::to_string(k);
    return hasExtension ? path.substr(0, dot) + n + path.substr(dot) : path + n;
}

// sim exists only from the moment the radio is plugged in; plugged and pulled each change from
// false to true at most once.
struct Radio {
    int number = 0;
    Config config;
    std::unique_ptr<RadioSim> sim;
    std::string link;
    bool plugged = false;
    bool pulled = false;
};

// Several radios, each answering on a thread of its own; this thread only plugs them in and
// pulls them out on time and waits for a signal.
int RunRadios(int argc, char** argv, const Config& first) {
    // --link-dir without --radios still comes here and gives exactly one radio.
    const int count = first.radios > 0 ? first.radios : 1;
    std::vector<Radio> radios(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        Radio& r = radios[static_cast<std::size_t>(k - 1)];
        r.number = k;
        if (k == 1) {
            r.config = first;
        } else if (const int exit = Parse(argc, argv, k, r.config); exit >= 0) {
            return exit;
        }
        if (!first.linkDir.empty()) r.link = first.linkDir + "/radio-" + std::to_string(k);
    }
    std::vector<std::uint8_t> memory;
    // The image is loaded once, from radio 1's settings, and every radio gets a copy of it when
    // plugged; a load failure ends with 66.
    if (!InitialMemory(first, memory)) return 66;
    if (!first.linkDir.empty()) {
        std::error_code ec;
        // Errors are ignored here; a directory that could not be made shows up as a failed symlink
        // (73) when a radio is plugged.
        std::filesystem::create_directories(first.linkDir, ec);
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // Blocked before any radio thread exists, so the threads inherit the mask and the signals stay
    // pending for the waits at the end of each pass of this loop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Seconds are cut to whole milliseconds: 0.15 becomes 150 ms after the start.
    auto at = [&](double seconds) {
        return start + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    };
    int status = 0;
    for (;;) {
        const auto now = Clock::now();
        std::optional<Clock::time_point> next;
        for (Radio& r : radios) {
            if (!r.plugged && at(r.config.plugAfter) <= now) {
                r.plugged = true;
                // --fast gives 0 microseconds of wire time per byte, otherwise 1042 per byte.
                r.sim = std::make_unique<RadioSim>(r.config.faults, first.fast ? 0 : 1042);
                std::string error;
                if (!r.sim->Open(&error)) {
                    std::fprintf(stderr, "radvex-sim: %s\n", error.c_str());
                    status = 71;
                    // The break leaves only the loop over radios; the nonzero status then ends the
                    // outer loop, and the cleanup below still stops the radios already started.
                    break;
                }
                r.sim->SetMemory(memory.data(), memory.size());
                // A link left over from an earlier run is removed before the new one is made.
                if (!r.link.empty()) {
                    ::unlink(r.link.c_str());
                    // A radio that goes off the line by a fault takes its link with it.
                    const std::string link = r.link;
                    // Runs on that radio's thread and holds its own copy of the path.
                    r.sim->SetOnHangUp([link] { ::unlink(link.c_str()); });
                    if (::symlink(r.sim->DevicePath().c_str(), r.link.c_str()) != 0) {
                        std::fprintf(stderr, "radvex-sim: cannot make the link %s: %s\n",
                                     r.link.c_str(), std::strerror(errno));
                        status = 73;
                        break;
                    }
                }
                r.sim->Start();
                std::printf("%d %s\n", r.number, r.sim->DevicePath().c_str());
                std::fflush(stdout);
            }
            // A radio is pulled only once it is plugged; with --plug-after 2 and --pull-after 1,
            // both happen in the same pass at 2 s, one right after the other.
            if (r.plugged && !r.pulled && r.config.pullAfter >= 0 &&
                at(r.config.pullAfter) <= now) {
                r.pulled = true;
                if (!r.link.empty()) ::unlink(r.link.c_str());
                // The link goes first, so the path is gone by the time the line dies; Pull is
                // called from this thread, the one that called Start.
                r.sim->Pull();
            }
            // next ends up as the earliest plug or pull still to come; with none left, the wait
            // below waits for a signal alone.
            if (!r.plugged) next = next ? std::min(*next, at(r.config.plugAfter)) : at(r.config.plugAfter);
            if (r.plugged && !r.pulled && r.config.pullAfter >= 0)
                next = next ? std::min(*next, at(r.config.pullAfter)) : at(r.config.pullAfter);
        }
        if (status != 0) break;
        timespec wait {};
        if (next) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*next - Clock::now());
            // A time already passed gives a zero wait, so the next pass comes at once.
            const long long ns = std::max<long long>(left.count(), 0);
            wait.tv_sec = static_cast<time_t>(ns / 1000000000);
            wait.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        // sigtimedwait returns -1 on timeout, which only starts another pass; a signal number ends
        // the loop.
        const int signal = next ? sigtimedwait(&signals, nullptr, &wait) : sigwaitinfo(&signals, nullptr);
        if (signal > 0) break;
    }

    // Every radio that was created is stopped, its link removed and its memory saved, including
    // radios that were pulled or hung up.
    for (Radio& r : radios) {
        if (!r.sim) continue;
        r.sim->Stop();
        if (!r.link.empty()) ::unlink(r.link.c_str());
        if (r.sim->HasHungUp()) std::fprintf(stderr, "radvex-sim: radio %d went off the line\n", r.number);
        if (!first.save.empty()) {
            std::string error;
            // A failed save sets 73, but the remaining radios are still saved.
            if (!SaveRadioArea(NumberedPath(first.save, r.number), r.sim->Memory(), error)) {
                std::fprintf(stderr, "radvex-sim: %s\n", error.c_str());
                status = 73;
            }
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Config config;
    if (const int exit = Parse(argc, argv, 1, config); exit >= 0) return exit;
    // Without --radios only --radio 1 is accepted: --radio 3 with --radios 2 ends with 64.
    if (config.highestRadio > std::max(1, config.radios)) {
        std::fprintf(stderr, "radvex-sim: --radio %d names no radio; give --radios\n",
                     config.highestRadio);
        return 64;
    }
    SimFaults& faults = config.faults;
    const std::string& link = config.link;
    const std::string& image = config.image;
    const std::string& save = config.save;
    const bool fast = config.fast;

    // The factory defaults take the band of the settings file beside the program; without it
    // the simulator still runs.
    SetupPaths();
    // --link-dir alone also switches to the multi-radio path, with a single radio.
    if (config.radios > 0 || !config.linkDir.empty()) {
        if (!link.empty()) {
            std::fprintf(stderr, "radvex-sim: --link is for one radio; use --link-dir\n");
            return 64;
        }
        return RunRadios(argc, argv, config);
    }
    std::vector<std::uint8_t> memory;
    if (!image.empty()) {
        std::string error;
        if (!LoadRadioArea(image, memory, error)) {
            std::fprintf(stderr, "radvex-sim: %s\n", error.c_str());
            return 66;
        }
    } else {
        memory = FactoryRadioArea();
    }

    // Single-radio mode answers on this thread through Run.
    RadioSim sim(faults, fast ? 0 : 1042);
    std::string error;
    if (!sim.Open(&error)) {
        std::fprintf(stderr, "radvex-sim: %s\n", error.c_str());
        return 71;
    }
    sim.SetMemory(memory.data(), memory.size());
    if (!link.empty()) {
        ::unlink(link.c_str());  // a link left behind by an earlier run
        if (::symlink(sim.DevicePath().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "radvex-sim: cannot make the link %s: %s\n", link.c_str(),
                         std::strerror(errno));
            return 73;
        }
    }

    // g_sim is set before the handlers are installed, so a signal that comes early still reaches
    // Interrupt.
    g_sim = &sim;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);
    // Returns on a signal, a hang-up, or a failed or woken wait on the line.
    sim.Run(g_stop);
    g_sim = nullptr;
    if (sim.HasHungUp()) std::fprintf(stderr, "radvex-sim: hung up as told\n");

    int status = 0;
    // The link is removed before the save, so it is gone even when saving fails.
    if (!link.empty()) ::unlink(link.c_str());
    if (!save.empty()) {
        const auto held = sim.Memory();
        if (!SaveRadioArea(save, held, error)) {
            std::fprintf(stderr, "radvex-sim: %s\n", error.c_str());
            status = 73;
        }
    }
    return status;
}

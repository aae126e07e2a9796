// radvex-sim: a simulated radio on a pseudo-terminal. It prints the device to open, answers the
// programming protocol until it is interrupted (or hangs up as told), and can save what it holds.
#include <signal.h>
#include <unistd.h>

#include <atomic>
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

std::atomic<bool> g_stop{false};
RadioSim* g_sim = nullptr;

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
    "  --faults-from N    the faults above act only from the N-th session on\n";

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
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) return false;
    const std::string head(text, colon);
    return ParseNumber(head.c_str(), minFirst, maxFirst, first) &&
           ParseNumber(colon + 1, minSecond, maxSecond, second);
}

}  // namespace

int main(int argc, char** argv) {
    SimFaults faults;
    std::string link, image, save;
    bool fast = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        auto number = [&](int min, int max, int& out) {
            const char* text = value();
            if (text == nullptr || !ParseNumber(text, min, max, out)) {
                std::fprintf(stderr, "radvex-sim: %s needs a number from %d to %d\n",
                             arg.c_str(), min, max);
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
        if (arg == "--link") path(link);
        else if (arg == "--image") path(image);
        else if (arg == "--save") path(save);
        else if (arg == "--fast") fast = true;
        else if (arg == "--silent") faults.silent = true;
        else if (arg == "--ack-connect") number(1, 1000000, faults.ackConnectFrom);
        else if (arg == "--ident-bytes") number(0, 8, faults.identificationSize);
        else if (arg == "--short-read") number(1, 124, faults.shortReadAtBlock);
        else if (arg == "--refuse-write") number(1, 124, faults.refuseWriteAtBlock);
        else if (arg == "--no-ack-byte") faults.noByteAfterAck = true;
        else if (arg == "--hang-up") number(1, 124, faults.hangUpAfterBlock);
        else if (arg == "--hang-up-at") number(1, 124, faults.hangUpAtBlock);
        else if (arg == "--latency") number(0, 10000, faults.extraLatencyMs);
        else if (arg == "--connect-latency") number(0, 10000, faults.connectAckLatencyMs);
        else if (arg == "--ident-latency") number(0, 10000, faults.identificationLatencyMs);
        else if (arg == "--block-latency") {
            const char* text = value();
            if (text == nullptr ||
                !ParseTriple(text, 1, 124, 1, 10000, 1, 1000000, faults.blockLatencyAtBlock,
                             faults.blockLatencyMs, faults.blockLatencyCount)) {
                std::fprintf(stderr,
                             "radvex-sim: %s needs K:MS or K:MS:N, a block from 1 to 124, "
                             "milliseconds from 1 to 10000 and a count from 1\n",
                             arg.c_str());
                return 64;
            }
        }
        else if (arg == "--late-ack-byte") {
            const char* text = value();
            if (text == nullptr || !ParsePair(text, 0, 124, 1, 10000, faults.lateAckByteBlock,
                                              faults.lateAckByteMs)) {
                std::fprintf(stderr,
                             "radvex-sim: %s needs K:MS, a block from 0 to 124 and milliseconds "
                             "from 1 to 10000\n",
                             arg.c_str());
                return 64;
            }
        } else if (arg == "--read-junk") number(0, 12, faults.readReplyJunk);
        else if (arg == "--reply-gap") number(0, 10000, faults.readReplyGapMs);
        else if (arg == "--faults-from") number(1, 1000000, faults.faultsFromSession);
        else if (arg == "--corrupt-write") {
            const char* text = value();
            const bool pair = text != nullptr && std::strchr(text, ':') != nullptr;
            if (text == nullptr ||
                (pair ? !ParsePair(text, 1, 124, 0, 7, faults.corruptWriteBlock,
                                   faults.corruptWriteByte)
                      : !ParseNumber(text, 1, 124, faults.corruptWriteBlock))) {
                std::fprintf(stderr,
                             "radvex-sim: %s needs K or K:I, a block from 1 to 124 and a byte "
                             "from 0 to 7\n",
                             arg.c_str());
                return 64;
            }
        }
        else if (arg == "--help" || arg == "-h") {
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

    // The factory defaults take the band of the settings file beside the program; without it
    // the simulator still runs.
    SetupPaths();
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

    g_sim = &sim;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);
    sim.Run(g_stop);
    g_sim = nullptr;
    if (sim.HasHungUp()) std::fprintf(stderr, "radvex-sim: hung up as told\n");

    int status = 0;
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

// Several radios at once (link/Fleet.h), against simulated radios in a radvex-sim process of
// their own (--radios, one pseudo-terminal and one thread per radio, paced at 9600 baud):
//
// 1. Eight radios on eight cables, each with backup and check, against one such radio alone in
//    the same run: the wall-time ratio, the CPU this process used (the eight workers and this
//    thread looking at them every 50 ms, as the window's timer does) as a share of one core,
//    and each radio's own time against the lone radio's.
// 2. A soak: 200 radio writes in rounds over eight radios (answering at once), one of which
//    refuses a block in every other write. The plan alternates between two, so every check
//    proves its own write. Every fault must be reported as the radio's schedule predicts, every
//    other radio done (its check byte-exact); the resident memory may grow by less than 1 MiB
//    from round 2 to the last, and no file descriptor may stay open.
// 3. Hot-plug: from a cable's link appearing in the watched folder to the radio receiving the
//    whole connect request (the first byte goes out 112 ms before that).
#include "link/Fleet.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/ChildProcess.h"
#include "link/FleetPlug.h"
#include "sim/RadioSim.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWallRatioTarget = 1.05;
constexpr double kCpuTarget = 5.0;  // percent of one core
constexpr double kEachRatioTarget = 1.05;
constexpr int kSoakWrites = 200;
constexpr int kRadios = 8;
constexpr double kRssGrowthTarget = 1024;  // KiB
constexpr double kPlugTargetMs = 1500;

// The faulty radio of the soak refuses block 40 in the sessions from the 3rd, every 3rd: with
// two sessions to a good write (write, check) and one to a refused one, every other write.
constexpr int kFaultyRadio = 5;
constexpr int kFaultsFrom = 3;
constexpr int kFaultsEvery = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return bench::CpuMillis(usage);
}

long RssKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int OpenFds() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

std::vector<BYTE> RandomImage(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<BYTE> image(kTransferImageSize);
    for (auto& b : image) b = static_cast<BYTE>(rng());
    return image;
}

// radvex-sim serving several radios, each with a link in `linkDir`.
class SimRadios {
public:
    bool Start(const std::string& program, std::vector<std::string> args, int radios,
               const std::string& linkDir) {
        args.insert(args.begin(), {"--radios", std::to_string(radios), "--link-dir", linkDir});
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int r = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (r != 0) {
            ::close(out[0]);
            pid_ = -1;
            return false;
        }
        // One line per radio once it is on the line (and its link made).
        int lines = 0;
        char c;
        while (lines < radios && ::read(out[0], &c, 1) == 1) lines += c == '\n';
        ::close(out[0]);
        return lines == radios;
    }
    ~SimRadios() { Stop(); }
    double Stop() {
        if (pid_ <= 0) return 0;
        ::kill(pid_, SIGINT);
        int status = 0;
        rusage usage{};
        ::wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return bench::CpuMillis(usage);
    }

private:
    pid_t pid_ = -1;
};

std::string SimProgram(const char* argv0) {
    const std::string self = bench::SelfPath(argv0);
    const auto slash = self.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    return dir + "/../bin/radvex-sim";
}

// Runs every row of `fleet` that `start` names until none runs, looking every 50 ms.
void RunRound(CFleet& fleet, const std::vector<std::size_t>& rows) {
    for (const std::size_t row : rows) fleet.Start(row);
    while (fleet.AnyRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int ParallelAgainstAlone(const std::string& program, const std::string& scratch) {
    const std::string links = scratch + "/links";
    SimRadios sim;
    if (!sim.Start(program, {}, kRadios + 1, links)) {
        std::fprintf(stderr, "bench_fleet: cannot start %s\n", program.c_str());
        return 1;
    }
    const auto image = RandomImage(1);
    CFleet fleet;
    fleet.SetPlan(CFleetPlan(image.data(), "bench.qmd"));
    CFleetStation::Options options;
    options.backupFolder = scratch + "/backups";
    options.anyBand = true;  // the simulator's factory band is not the random plan's
    fleet.SetOptions(options);
    for (int k = 1; k <= kRadios + 1; ++k)
        fleet.AddCable(CableForPath(links + "/radio-" + std::to_string(k), links));

    const auto aloneStart = Clock::now();
    RunRound(fleet, {static_cast<std::size_t>(kRadios)});
    const double alone = Seconds(Clock::now() - aloneStart);
    const CFleetStation& lone = fleet.Station(kRadios);
    if (!lone.Result().Done()) {
        std::printf("one radio alone: %s\n", FleetResultText(lone.Result()).c_str());
        return 1;
    }

    std::vector<std::size_t> eight;
    for (std::size_t i = 0; i < kRadios; ++i) eight.push_back(i);
    const double cpuBefore = CpuMs();
    const auto start = Clock::now();
    RunRound(fleet, eight);
    const double wall = Seconds(Clock::now() - start);
    const double cpu = 100.0 * (CpuMs() - cpuBefore) / (wall * 1000.0);
    const double simCpu = sim.Stop();

    int failures = 0;
    double worst = 0;
    for (const std::size_t i : eight) {
        const FleetResult& r = fleet.Station(i).Result();
        if (!r.Done()) {
            std::printf("radio %zu of 8: %s\n", i + 1, FleetResultText(r).c_str());
            ++failures;
        }
        worst = std::max(worst, r.seconds / lone.Result().seconds);
    }
    const double ratio = wall / alone;
    std::printf(
        "8 radios with backup and check: wall %.2f s | one alone %.2f s, ratio %.3f "
        "(target %.2f) %s\n",
        wall, alone, ratio, kWallRatioTarget, ratio <= kWallRatioTarget ? "ok" : "MISSED");
    std::printf(
        "      CPU of this process %.2f%% of one core (target under %.0f%%) %s; the 9 "
        "simulated radios %.2f%% over the whole part\n",
        cpu, kCpuTarget, cpu < kCpuTarget ? "ok" : "MISSED",
        100.0 * simCpu / ((alone + wall) * 1000.0));
    std::printf("      slowest radio %.3f of the lone radio's time (target %.2f) %s\n", worst,
                kEachRatioTarget, worst <= kEachRatioTarget ? "ok" : "MISSED");
    return failures +
           (ratio <= kWallRatioTarget && cpu < kCpuTarget && worst <= kEachRatioTarget ? 0 : 1);
}

// Whether the simulator's faults act in a session (as --faults-from and --faults-every say).
bool FaultsActIn(int session) {
    return session >= kFaultsFrom && (session - kFaultsFrom) % kFaultsEvery == 0;
}

int Soak(const std::string& program, const std::string& scratch) {
    const std::string links = scratch + "/soak-links";
    const int fdsBefore = OpenFds();
    int failures = 0;
    long rssRound2 = 0, rssLast = 0;
    int faultsSeen = 0, faultsExpected = 0, rounds = 0;
    {
        SimRadios sim;
        const std::string faulty = std::to_string(kFaultyRadio);
        if (!sim.Start(
                program,
                {"--fast", "--radio", faulty, "--refuse-write", "40", "--faults-from",
                 std::to_string(kFaultsFrom), "--faults-every", std::to_string(kFaultsEvery)},
                kRadios, links)) {
            std::fprintf(stderr, "bench_fleet: cannot start %s\n", program.c_str());
            return 1;
        }
        const auto planA = RandomImage(2), planB = RandomImage(3);
        CFleetLog log;
        log.Open(scratch + "/soak-log.csv");
        CFleet fleet;
        CFleetStation::Options options;
        options.backup = false;
        options.verify = true;
        fleet.SetOptions(options);
        fleet.SetLog(&log);
        std::vector<std::size_t> rows;
        for (int k = 1; k <= kRadios; ++k)
            rows.push_back(
                fleet.AddCable(CableForPath(links + "/radio-" + std::to_string(k), links)));
        // The faulty radio's session count: a write that went well is followed by its check.
        int session = 1;
        for (int written = 0; written < kSoakWrites; written += kRadios) {
            ++rounds;
            fleet.SetPlan(CFleetPlan((rounds % 2 ? planA : planB).data(), "soak.qmd"));
            RunRound(fleet, rows);
            const bool faultDue = FaultsActIn(session);
            session += faultDue ? 1 : 2;
            faultsExpected += faultDue ? 1 : 0;
            for (const std::size_t i : rows) {
                const FleetResult& r = fleet.Station(i).Result();
                const bool isFaulty = static_cast<int>(i) + 1 == kFaultyRadio;
                const FleetReason want =
                    isFaulty && faultDue ? FleetReason::WrittenPartly : FleetReason::None;
                if (r.reason != want) {
                    std::printf("round %d, radio %zu: %s\n", rounds, i + 1,
                                FleetResultText(r).c_str());
                    ++failures;
                }
                faultsSeen += isFaulty && r.reason == FleetReason::WrittenPartly ? 1 : 0;
            }
            if (rounds == 2) rssRound2 = RssKiB();
            rssLast = RssKiB();
        }
    }
    const int fdsAfter = OpenFds();
    const double growth = static_cast<double>(rssLast - rssRound2);
    std::printf(
        "soak: %d radio writes in %d rounds over %d radios, check on: %d of %d faults "
        "reported, %d other results wrong %s\n",
        rounds * kRadios, rounds, kRadios, faultsSeen, faultsExpected, failures,
        failures == 0 && faultsSeen == faultsExpected ? "ok" : "MISSED");
    std::printf(
        "      resident memory %+.0f KiB from round 2 to the last (target under %.0f) "
        "%s; descriptors open %d before, %d after %s\n",
        growth, kRssGrowthTarget, growth < kRssGrowthTarget ? "ok" : "MISSED", fdsBefore, fdsAfter,
        fdsAfter == fdsBefore ? "ok" : "MISSED");
    return failures +
           (faultsSeen == faultsExpected && growth < kRssGrowthTarget && fdsAfter == fdsBefore ? 0
                                                                                               : 1);
}

int HotPlug(const std::string& scratch) {
    const std::string links = scratch + "/plug-links";
    fs::create_directories(links);
    RadioSim radio({}, 1042);
    std::string error;
    if (!radio.Open(&error) || !radio.Start()) {
        std::fprintf(stderr, "bench_fleet: %s\n", error.c_str());
        return 1;
    }
    const auto image = RandomImage(4);
    CFleet fleet;
    fleet.SetPlan(CFleetPlan(image.data(), "plug.qmd"));
    CFleetStation::Options options;
    options.backup = false;
    options.verify = false;
    fleet.SetOptions(options);
    CFleetPlug plug;
    if (!plug.Start(links, false, error)) {
        std::fprintf(stderr, "bench_fleet: %s\n", error.c_str());
        return 1;
    }
    const auto linked = Clock::now();
    fs::create_symlink(radio.DevicePath(), links + "/radio-1");
    // As the command line waits: on the watch, with the settling time as the time-out.
    while (fleet.Size() == 0 && Clock::now() - linked < std::chrono::seconds(10)) {
        pollfd p{plug.Fd(), POLLIN, 0};
        const int settle = plug.MsUntilSettled();
        ::poll(&p, 1, settle >= 0 ? settle : 1000);
        for (const FleetCable& cable : plug.TakeSettled()) fleet.Start(fleet.AddCable(cable));
    }
    while (radio.CountEvents(SimEvent::ConnectRequest) == 0 &&
           Clock::now() - linked < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fleet.StopAll();
    fleet.WaitAll();
    const auto events = radio.Events();
    if (events.empty()) {
        std::printf("hot-plug: the radio heard nothing\n");
        return 1;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(events.front().when - linked).count();
    std::printf(
        "hot-plug: link to the whole connect request %.0f ms (settling %d ms; target "
        "%.0f) %s\n",
        ms, CFleetPlug::kSettleMs, kPlugTargetMs, ms <= kPlugTargetMs ? "ok" : "MISSED");
    return ms <= kPlugTargetMs ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : SimProgram(argv[0]);
    std::string scratch = (fs::temp_directory_path() / "radvex-bench-fleet-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) return 1;
    int failures = 0;
    failures += ParallelAgainstAlone(program, scratch);
    failures += Soak(program, scratch);
    failures += HotPlug(scratch);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return failures == 0 ? 0 : 1;
}

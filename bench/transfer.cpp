// Reads and writes the simulated radio (radvex-sim, a process of its own, paced at 9600 baud)
// and compares the wall time with the protocol's own floor for a radio that answers at once:
// every mandated pause plus the wire time of the bytes the PC must wait for (the rest travel
// during the pauses). Also shows how much CPU this process
// (the worker, and this thread polling every 20 ms like the dialog) used while it waited, and
// what the simulated radio used. Last, a write with its backup before and its check after,
// as a ratio of the plain write of the same run.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "bench/ChildProcess.h"
#include "link/ComPort.h"
#include "link/SafeWrite.h"
#include "link/TransferInfo.h"
#include "link/TransferProc.h"

namespace {

using Clock = std::chrono::steady_clock;

// A run may take this much longer than the floor, and use this share of its wall time on CPU.
constexpr double kRatioTarget = 1.02;
constexpr double kCpuTarget = 2.0;

// One byte is 10 bits on the line (start, 8 data, stop).
constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;

struct Floor {
    double pausesMs = 0;
    int bytes = 0;
    // Wire time that no pause hides: the PC waits for each of these bytes before it goes on.
    int serialBytes = 0;
    double CriticalPath() const { return pausesMs + serialBytes * kByteMs; }
};

// The exchange's pauses and bytes as the protocol lays them down, with one connect attempt.
Floor ProtocolFloor(bool isRead) {
    Floor f;
    f.pausesMs += 100;                 // after opening the port
    f.pausesMs += 8 * 16;              // connect request, byte by byte
    f.bytes += 8 + 1;                  // ... and its acknowledgement
    f.serialBytes += 1 + 1;            // last request byte, then the acknowledgement
    f.pausesMs += 1;                   // identify request
    f.bytes += 1 + 8;
    f.serialBytes += 1 + 8;
    f.pausesMs += 1;                   // acknowledgement of the identification
    f.bytes += 1 + 1;
    f.serialBytes += 1 + 1;
    for (int n = 0; n < kTransferBlockCount; ++n) {
        if (isRead) {
            f.pausesMs += 1 + 50 + 1;  // request, wait before reading, acknowledgement
            f.bytes += 4 + 12 + 1 + 1;
            f.serialBytes += 1 + 1;    // request and reply fit into the 50 ms wait
        } else {
            f.pausesMs += 1 + 50;      // frame, wait before reading
            f.bytes += 12 + 1;
        }
    }
    if (!isRead) f.pausesMs += 1000;   // closing pause
    return f;
}

double CpuMs(clockid_t clock) {
    timespec ts {};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

struct Measured {
    int status;
    double wallMs;
    double processCpuMs;
    double workerCpuMs;
};

Measured RunOnce(const std::string& device, bool isRead) {
    std::array<BYTE, kTransferImageSize> image {};
    std::mt19937 rng(42);
    for (auto& b : image) b = static_cast<BYTE>(rng());
    CComPort port;
    if (!port.OpenDevice(device, 9600)) {
        std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(),
                     port.GetOpenFailure().c_str());
        return {-1, 0, 0, 0};
    }
    TransferInfo info;
    info.port = &port;
    info.isRead = isRead ? 1 : 0;
    info.buffer = image.data();
    info.noSearch = 1;

    std::atomic<bool> finished{false};
    double workerCpu = 0;
    const double cpuStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = Clock::now();
    std::thread worker([&] {
        const double t0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        TransferProc(&info);
        workerCpu = CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        finished.store(true, std::memory_order_release);
    });
    // Poll like the transfer dialog: every 20 ms, until the final status.
    while (!IsFinalTransferStatus(info.status.load(std::memory_order_acquire)) &&
           !finished.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto end = Clock::now();
    worker.join();
    const double cpuEnd = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    port.Close();
    return {info.status.load(), std::chrono::duration<double, std::milli>(end - start).count(),
            cpuEnd - cpuStart, workerCpu};
}

// A write with the backup read before it and the read-back after it; the backup goes into a
// folder of its own that is removed afterwards.
Measured RunSafeWrite(const std::string& device) {
    std::array<BYTE, kTransferImageSize> image {};
    std::mt19937 rng(43);
    for (auto& b : image) b = static_cast<BYTE>(rng());
    CComPort port;
    if (!port.OpenDevice(device, 9600)) return {-1, 0, 0, 0};
    char folder[] = "/tmp/radvex-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return {-1, 0, 0, 0};
    TransferInfo info;
    info.port = &port;
    info.noSearch = 1;
    CSafeWrite write;
    CSafeWrite::Options options;
    options.backupFolder = folder;
    write.Prepare(image.data(), options);
    const auto start = Clock::now();
    std::thread worker([&] { write.Run(info); });
    while (write.Outcome() == SWO_RUNNING) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto end = Clock::now();
    worker.join();
    port.Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return {write.Outcome(), std::chrono::duration<double, std::milli>(end - start).count(), 0, 0};
}

// The simulated radio as its own process: radvex-sim beside the other programs.
class SimProcess {
public:
    bool Start(const std::string& program) {
        pid_ = bench::SpawnReadingLine(program, {}, false, device_);
        return pid_ > 0 && !device_.empty();
    }
    // Ends it; returns the CPU time it used, in ms.
    double Stop() {
        if (pid_ <= 0) return 0;
        ::kill(pid_, SIGINT);
        int status = 0;
        rusage usage {};
        ::wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return bench::CpuMillis(usage);
    }
    const std::string& Device() const { return device_; }

private:
    pid_t pid_ = -1;
    std::string device_;
};

std::string SimProgram(const char* argv0) {
    const std::string self = bench::SelfPath(argv0);
    const auto slash = self.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    return dir + "/../bin/radvex-sim";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : SimProgram(argv[0]);
    int failures = 0;
    double plainWriteMs = 0;
    for (bool isRead : {true, false}) {
        SimProcess sim;
        if (!sim.Start(program)) {
            std::fprintf(stderr, "bench_transfer: cannot start %s\n", program.c_str());
            return 1;
        }
        const Measured m = RunOnce(sim.Device(), isRead);
        const double simCpuMs = sim.Stop();
        const int expected = isRead ? XS_READ_DONE : XS_WRITE_DONE;
        if (m.status != expected) {
            std::printf("%s: failed with status %d\n", isRead ? "read" : "write", m.status);
            ++failures;
            continue;
        }
        if (!isRead) plainWriteMs = m.wallMs;
        const Floor f = ProtocolFloor(isRead);
        const double ratio = m.wallMs / f.CriticalPath();
        const double cpuShare = 100.0 * m.processCpuMs / m.wallMs;
        std::printf("%-5s wall %7.1f ms | floor %7.1f ms (pauses %.0f + wire time of the %d bytes "
                    "waited for), ratio %.3f (target %.2f) %s\n"
                    "      CPU of this process %.2f%% of wall (target under %.0f%%) %s; worker "
                    "thread %.2f%%, simulated radio %.2f%%\n",
                    isRead ? "read" : "write", m.wallMs, f.CriticalPath(), f.pausesMs,
                    f.serialBytes, ratio, kRatioTarget, ratio <= kRatioTarget ? "ok" : "MISSED",
                    cpuShare, kCpuTarget, cpuShare < kCpuTarget ? "ok" : "MISSED",
                    100.0 * m.workerCpuMs / m.wallMs, 100.0 * simCpuMs / m.wallMs);
    }
    if (plainWriteMs > 0) {
        SimProcess sim;
        if (!sim.Start(program)) return 1;
        const Measured m = RunSafeWrite(sim.Device());
        sim.Stop();
        if (m.status != SWO_DONE) {
            std::printf("write with backup and check: failed with outcome %d\n", m.status);
            ++failures;
        } else {
            std::printf("write with backup and check: wall %7.1f ms, ratio %.2f to the plain write\n",
                        m.wallMs, m.wallMs / plainWriteMs);
        }
    }
    return failures == 0 ? 0 : 1;
}

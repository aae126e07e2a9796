// Reads and writes the simulated radio at 9600-baud pace and compares the wall time with the
// protocol's own floor: every mandated pause plus the wire time of every byte, for a radio that
// answers at once. Also shows how much CPU the whole process (worker, simulated radio and this
// thread polling every 20 ms like the dialog) used while it waited.
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "link/ComPort.h"
#include "link/TransferInfo.h"
#include "link/TransferProc.h"
#include "sim/RadioSim.h"

namespace {

using Clock = std::chrono::steady_clock;

// One byte is 10 bits on the line (start, 8 data, stop).
constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;

struct Floor {
    double pausesMs = 0;
    int bytes = 0;
    // Wire time that no pause hides: the PC waits for each of these bytes before it goes on.
    int serialBytes = 0;
    double Total() const { return pausesMs + bytes * kByteMs; }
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

Measured RunOnce(RadioSim& sim, bool isRead) {
    std::array<BYTE, kTransferImageSize> image {};
    std::mt19937 rng(42);
    for (auto& b : image) b = static_cast<BYTE>(rng());
    CComPort port;
    if (!port.OpenDevice(sim.DevicePath(), 9600)) {
        std::fprintf(stderr, "cannot open %s: %s\n", sim.DevicePath().c_str(),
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

}  // namespace

int main() {
    RadioSim sim;  // paced at 1042 us per byte
    std::string error;
    if (!sim.Open(&error) || !sim.Start()) {
        std::fprintf(stderr, "bench_transfer: %s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    for (bool isRead : {true, false}) {
        const Measured m = RunOnce(sim, isRead);
        const int expected = isRead ? XS_READ_DONE : XS_WRITE_DONE;
        if (m.status != expected) {
            std::printf("%s: failed with status %d\n", isRead ? "read" : "write", m.status);
            ++failures;
            continue;
        }
        const Floor f = ProtocolFloor(isRead);
        std::printf(
            "%-5s wall %7.1f ms | floor %7.1f ms (pauses %6.0f + wire %6.1f) ratio %.3f | "
            "critical path %7.1f ms ratio %.3f | CPU %.2f%% of wall (worker thread %.2f%%)\n",
            isRead ? "read" : "write", m.wallMs, f.Total(), f.pausesMs, f.bytes * kByteMs,
            m.wallMs / f.Total(), f.CriticalPath(), m.wallMs / f.CriticalPath(),
            100.0 * m.processCpuMs / m.wallMs, 100.0 * m.workerCpuMs / m.wallMs);
    }
    sim.Stop();
    return failures == 0 ? 0 : 1;
}

// The transfer worker against a radio whose answers and their timing come from the fuzz input,
// over a real pseudo-terminal: right answers, parts of them, other bytes, silence, late bytes,
// pauses inside an answer and hang-ups. Each input runs for at most a few hundred milliseconds
// and is then cancelled.
//
// Checks: without a cancel the worker ends with a final status; after a cancel it ends within
// the bound of one wait; it never touches the buffer beyond the radio area, and a write never
// touches it at all; every block a read has reported done holds bytes that came from the line,
// and a read reported complete holds them for every block; a write reported complete sent every
// block's frame with the buffer's bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "link/ComPort.h"
#include "link/TransferInfo.h"
#include "link/TransferProc.h"
#include "sim/ScriptedRadio.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kMaxDelayTotalMs = 300;
constexpr BYTE kFill = 0xA5;

// Input: flags, budget, then steps of kind, delay, split, gap, count/length and `length` bytes.
struct Script {
    bool isRead = true;
    int budgetMs = 100;
    std::vector<ScriptStep> steps;
};

Script ParseScript(const uint8_t* data, size_t size) {
    Script s;
    size_t i = 0;
    auto next = [&]() -> int { return i < size ? data[i++] : 0; };
    const int flags = next();
    s.isRead = (flags & 1) == 0;
    s.budgetMs = 100 + next() * 2;  // 100 to 610 ms
    int delays = 0;
    auto delay = [&](int wanted) {
        const int d = std::min(wanted, kMaxDelayTotalMs - delays);
        delays += d;
        return d;
    };
    while (i < size && s.steps.size() < 400) {
        ScriptStep step;
        step.kind = static_cast<ScriptStep::Kind>(next() % 6);
        step.delayMs = delay(next() % 128);
        step.splitAt = next() % 16;
        step.gapMs = delay(next() % 64);
        const int length = next();
        step.count = length % 16;
        const size_t n = std::min<size_t>(length % 32, size - i);
        step.bytes.assign(data + i, data + i + n);
        i += n;
        s.steps.push_back(std::move(step));
    }
    return s;
}

bool Contains(const std::vector<std::uint8_t>& haystack, const BYTE* needle, size_t n) {
    return std::search(haystack.begin(), haystack.end(), needle, needle + n) != haystack.end();
}

void Setup() {
    static bool done = [] {
        // No port search: only the pseudo-terminal may be opened.
        fuzz::WriteFile(fuzz::ScratchDir() + "/setting.ini", "[setup]\ncom=1\nsearchcom=0\n");
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::Check;
    Setup();
    const Script script = ParseScript(data, size);

    ScriptedRadio radio(script.steps);
    std::string error;
    if (!radio.Open(&error)) fuzz::Fail("pseudo-terminal", error);
    std::uint8_t memory[kRadioAreaSize];
    for (int a = 0; a < kRadioAreaSize; ++a) memory[a] = static_cast<std::uint8_t>(a * 7 + (a >> 8));
    radio.SetMemory(memory, sizeof memory);
    radio.Start();

    CComPort port;
    if (!port.OpenDevice(radio.DevicePath(), 9600))
        fuzz::Fail("the simulated radio's line opens", port.GetOpenFailure());

    std::vector<BYTE> buffer(kTransferImageSize);
    for (size_t a = 0; a < buffer.size(); ++a)
        buffer[a] = script.isRead ? kFill : static_cast<BYTE>(a ^ 0x3C);
    const std::vector<BYTE> before = buffer;

    TransferInfo info;
    info.port = &port;
    info.settingsPath = fuzz::ScratchDir() + "/setting.ini";
    info.isRead = script.isRead ? 1 : 0;
    info.buffer = buffer.data();
    info.noSearch = 1;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        TransferProc(&info);
        ended.store(true);
    });

    const auto start = Clock::now();
    bool cancelled = false;
    while (!ended.load()) {
        if (!cancelled && Clock::now() - start >= milliseconds(script.budgetMs)) {
            info.cancel.store(1);
            cancelled = true;
        }
        std::this_thread::sleep_for(milliseconds(2));
        // One wait is at most half a second; the slack is for a loaded machine.
        if (Clock::now() - start > milliseconds(script.budgetMs + 3000)) {
            fuzz::Fail("the worker ends within one wait of a cancel",
                       "status " + std::to_string(info.status.load()));
        }
    }
    worker.join();
    port.Close();
    radio.Stop();

    const int status = info.status.load(std::memory_order_acquire);
    const int progress = info.progress.load();
    const std::string detail =
        "status " + std::to_string(status) + " progress " + std::to_string(progress) +
        (cancelled ? " cancelled" : "");
    if (std::getenv("RADVEX_FUZZ_VERBOSE"))
        std::fprintf(stderr, "%s, %zu bytes from the radio\n", detail.c_str(), radio.Sent().size());
    if (!cancelled) Check(IsFinalTransferStatus(status), "an uncancelled run ends at a final status", detail);
    Check(progress >= 0 && progress <= 100, "progress is a percentage", detail);
    Check(std::equal(buffer.begin() + kRadioAreaSize, buffer.end(), before.begin() + kRadioAreaSize),
          "nothing beyond the radio area is written", detail);

    const auto sent = radio.Sent();
    if (script.isRead) {
        Check(status != XS_WRITE_DONE && status != XS_WRITE_FAILED && status != XS_WRITING,
              "a read reports no write status", detail);
        int blocksDone = 0;
        if (status == XS_READ_DONE) blocksDone = kTransferBlockCount;
        else if (status == XS_READING || status == XS_READ_FAILED)
            blocksDone = (progress * kRadioAreaSize + 799) / 800;
        for (int n = 1; n <= kTransferBlockCount; ++n) {
            const BYTE* block = buffer.data() + kTransferBlockSize * (n - 1);
            const bool touched = std::memcmp(block, before.data() + kTransferBlockSize * (n - 1),
                                             kTransferBlockSize) != 0;
            if (touched || n <= blocksDone)
                Check(Contains(sent, block, kTransferBlockSize),
                      "every block read holds bytes the radio sent",
                      detail + " block " + std::to_string(n));
        }
    } else {
        Check(status != XS_READ_DONE && status != XS_READ_FAILED && status != XS_READING,
              "a write reports no read status", detail);
        Check(buffer == before, "a write leaves the buffer alone", detail);
        if (status == XS_WRITE_DONE) {
            const auto received = radio.Received();
            for (int n = 1; n <= kTransferBlockCount; ++n) {
                const int address = kTransferBlockSize * (n - 1);
                BYTE frame[12] = {'W', static_cast<BYTE>(address >> 8),
                                  static_cast<BYTE>(address & 0xFF), kTransferBlockSize};
                std::memcpy(frame + 4, buffer.data() + address, kTransferBlockSize);
                Check(Contains(received, frame, sizeof frame),
                      "a completed write sent every block", detail + " block " + std::to_string(n));
            }
        }
    }
    return 0;
}

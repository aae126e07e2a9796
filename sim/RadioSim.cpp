#include "sim/RadioSim.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

namespace {

using Clock = RadioProtocol::Clock;

struct Outgoing {
    std::uint8_t byte;
    Clock::time_point sendAt;
};

}  // namespace

RadioSim::RadioSim(const SimFaults& faults, int byteMicroseconds)
    : protocol_(faults), byteMicroseconds_(std::max(0, byteMicroseconds)) {}

RadioSim::~RadioSim() { Stop(); }

bool RadioSim::Open(std::string* error) {
    if (!line_.Open(error)) return false;
    hungUp_ = false;
    return true;
}

bool RadioSim::Start() {
    if (!line_.IsOpen() || thread_.joinable()) return false;
    stop_ = false;
    thread_ = std::thread([this] { Loop(stop_); });
    return true;
}

void RadioSim::Interrupt() { line_.Wake(); }

void RadioSim::Stop() {
    stop_ = true;
    Interrupt();
    if (thread_.joinable()) thread_.join();
    line_.ClearWake();
}

void RadioSim::Run(const std::atomic<bool>& stop) { Loop(stop); }

void RadioSim::Pull() {
    Stop();
    if (line_.IsOpen()) {
        line_.Close();
        hungUp_ = true;
    }
}

void RadioSim::Loop(const std::atomic<bool>& stop) {
    const auto byteTime = std::chrono::microseconds(byteMicroseconds_);
    std::deque<Outgoing> outgoing;
    Clock::time_point receivedUpTo{};  // when the last byte from the PC was fully on the wire
    Clock::time_point sentUpTo{};      // when the last answer byte will be fully on the wire
    std::vector<RadioProtocol::Reply> replies;

    auto queue = [&] {
        for (const auto& reply : replies) {
            auto gap = reply.gap;
            for (std::uint8_t byte : reply.bytes) {
                const auto sendAt = std::max(reply.notBefore, sentUpTo + gap) + byteTime;
                gap = {};
                sentUpTo = sendAt;
                outgoing.push_back({byte, sendAt});
            }
        }
        replies.clear();
    };

    // What the PC has sent, if anything.
    auto takeInput = [&] {
        std::uint8_t input[256];
        const ssize_t n = ::read(line_.Fd(), input, sizeof input);
        if (n > 0) {
            const auto now = Clock::now();
            std::lock_guard<std::mutex> lock(mutex_);
            // Bytes that come in one read were all sent before any answer to the first of
            // them went out, however their times are spread over the line.
            for (ssize_t i = 0; i < n; ++i) {
                receivedUpTo = std::max(now, receivedUpTo) + byteTime;
                protocol_.Receive(input[i], receivedUpTo, replies, replies.empty());
            }
        }
        queue();
    };

    while (!stop.load() && line_.IsOpen()) {
        auto now = Clock::now();
        bool blocked = false;
        while (!outgoing.empty() && outgoing.front().sendAt <= now) {
            const ssize_t n = ::write(line_.Fd(), &outgoing.front().byte, 1);
            if (n == 1) {
                outgoing.pop_front();
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                blocked = true;  // the PC is not reading: go on once there is room
                break;
            }
        }
        // Input first: a thread woken late must see the byte that broke a quiet line before
        // the protocol decides the line stayed quiet.
        takeInput();
        bool wantsHangUp;
        std::optional<Clock::time_point> protocolDeadline;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            protocol_.Tick(now, replies);
            wantsHangUp = protocol_.WantsHangUp();
            protocolDeadline = protocol_.NextDeadline();
        }
        queue();
        if (wantsHangUp && outgoing.empty()) {
            line_.Close();
            hungUp_ = true;
            if (onHangUp_) onHangUp_();
            return;
        }

        std::optional<Clock::time_point> wakeAt = protocolDeadline;
        if (!outgoing.empty() && !blocked)
            wakeAt = wakeAt ? std::min(*wakeAt, outgoing.front().sendAt) : outgoing.front().sendAt;
        const PtyLine::Ready ready = line_.Wait(wakeAt, blocked);
        if (ready.failed || ready.woken) break;
        if (ready.input) {
            takeInput();
        } else if (ready.noPeer) {
            // Nobody on the other side: wait for one instead of spinning on the hang-up.
            timespec pause {0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

std::vector<std::uint8_t> RadioSim::Memory() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {protocol_.Memory().begin(), protocol_.Memory().end()};
}

void RadioSim::SetMemory(const std::uint8_t* data, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& memory = protocol_.Memory();
    std::copy(data, data + std::min(size, memory.size()), memory.begin());
}

std::vector<SimEvent> RadioSim::Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return protocol_.Events();
}

int RadioSim::CountEvents(SimEvent::Kind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& events = protocol_.Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [kind](const SimEvent& e) { return e.kind == kind; }));
}

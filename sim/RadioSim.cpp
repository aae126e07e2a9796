#include "sim/RadioSim.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

RadioSim::~RadioSim() {
    Stop();
    CloseLine();
    if (wake_ >= 0) ::close(wake_);
}

bool RadioSim::Open(std::string* error) {
    auto fail = [&](const char* what) {
        if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
        CloseLine();
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return fail("cannot create a pseudo-terminal");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("cannot unlock the pseudo-terminal");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) return fail("cannot name the pseudo-terminal");
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return fail("cannot open the pseudo-terminal");
    termios tio {};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (wake_ < 0) wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return fail("cannot create an event");
    devicePath_ = name;
    hungUp_ = false;
    return true;
}

void RadioSim::CloseLine() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

bool RadioSim::Start() {
    if (master_ < 0 || thread_.joinable()) return false;
    stop_ = false;
    thread_ = std::thread([this] { Loop(stop_); });
    return true;
}

void RadioSim::Interrupt() {
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }
}

void RadioSim::Stop() {
    stop_ = true;
    Interrupt();
    if (thread_.joinable()) thread_.join();
    if (wake_ >= 0) {
        std::uint64_t drained = 0;
        [[maybe_unused]] ssize_t n = ::read(wake_, &drained, sizeof drained);
    }
}

void RadioSim::Run(const std::atomic<bool>& stop) { Loop(stop); }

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

    while (!stop.load() && master_ >= 0) {
        auto now = Clock::now();
        bool blocked = false;
        while (!outgoing.empty() && outgoing.front().sendAt <= now) {
            const ssize_t n = ::write(master_, &outgoing.front().byte, 1);
            if (n == 1) {
                outgoing.pop_front();
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                blocked = true;  // the PC is not reading: go on once there is room
                break;
            }
        }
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
            CloseLine();
            hungUp_ = true;
            return;
        }

        std::optional<Clock::time_point> wakeAt = protocolDeadline;
        if (!outgoing.empty() && !blocked)
            wakeAt = wakeAt ? std::min(*wakeAt, outgoing.front().sendAt) : outgoing.front().sendAt;
        timespec timeout {};
        timespec* timeoutPtr = nullptr;
        if (wakeAt) {
            const auto left = std::max(Clock::duration::zero(), *wakeAt - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            timeoutPtr = &timeout;
        }
        pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0},
                         {wake_, POLLIN, 0}};
        const int ready = ::ppoll(fds, wake_ >= 0 ? 2 : 1, timeoutPtr, nullptr);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & POLLIN) break;
        if (fds[0].revents & POLLIN) {
            std::uint8_t input[256];
            const ssize_t n = ::read(master_, input, sizeof input);
            if (n > 0) {
                now = Clock::now();
                std::lock_guard<std::mutex> lock(mutex_);
                // Bytes that come in one read were all sent before any answer to the first of
                // them went out, however their times are spread over the line.
                for (ssize_t i = 0; i < n; ++i) {
                    receivedUpTo = std::max(now, receivedUpTo) + byteTime;
                    protocol_.Receive(input[i], receivedUpTo, replies, replies.empty());
                }
            }
            queue();
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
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

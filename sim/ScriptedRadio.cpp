#include "sim/ScriptedRadio.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

ScriptedRadio::ScriptedRadio(std::vector<ScriptStep> script) : script_(std::move(script)) {}

ScriptedRadio::~ScriptedRadio() {
    Stop();
    CloseLine();
    if (wake_ >= 0) ::close(wake_);
}

bool ScriptedRadio::Open(std::string* error) {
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
    // Held open so that the line stays up while the PC side is closed.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return fail("cannot open the pseudo-terminal");
    termios tio {};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (wake_ < 0) wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return fail("cannot create an event");
    devicePath_ = name;
    return true;
}

void ScriptedRadio::SetMemory(const std::uint8_t* data, std::size_t size) {
    auto& memory = protocol_.Memory();
    std::copy(data, data + std::min(size, memory.size()), memory.begin());
}

void ScriptedRadio::CloseLine() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

bool ScriptedRadio::Start() {
    if (master_ < 0 || thread_.joinable()) return false;
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void ScriptedRadio::Stop() {
    stop_ = true;
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    if (wake_ >= 0) {
        std::uint64_t drained = 0;
        [[maybe_unused]] ssize_t n = ::read(wake_, &drained, sizeof drained);
    }
}

std::vector<std::uint8_t> ScriptedRadio::Sent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
}

std::vector<std::uint8_t> ScriptedRadio::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void ScriptedRadio::Schedule(const RadioProtocol::Reply& reply, Clock::time_point now) {
    ScriptStep step;
    if (nextStep_ < script_.size()) step = script_[nextStep_++];
    std::vector<std::uint8_t> bytes;
    switch (step.kind) {
    case ScriptStep::Answer: bytes = reply.bytes; break;
    case ScriptStep::Replace: bytes = step.bytes; break;
    case ScriptStep::Truncate:
        bytes.assign(reply.bytes.begin(),
                     reply.bytes.begin() +
                         std::clamp<std::ptrdiff_t>(step.count, 0,
                                                    static_cast<std::ptrdiff_t>(reply.bytes.size())));
        break;
    case ScriptStep::Append:
        bytes = reply.bytes;
        bytes.insert(bytes.end(), step.bytes.begin(), step.bytes.end());
        break;
    case ScriptStep::Silence: break;
    case ScriptStep::HangUp:
        if (!hangUpPending_) {
            hangUpPending_ = true;
            hangUpAt_ = std::max(now, lastSendAt_) + std::chrono::milliseconds(step.delayMs);
        }
        return;
    }
    if (bytes.empty()) return;
    // Answers leave in order: a late one holds back those after it.
    const auto first = std::max({reply.notBefore, now, lastSendAt_}) +
                       std::chrono::milliseconds(step.delayMs);
    const std::size_t split = std::clamp<std::size_t>(step.splitAt, 0, bytes.size());
    if (step.gapMs > 0 && split > 0 && split < bytes.size()) {
        outgoing_.push_back({{bytes.begin(), bytes.begin() + split}, first});
        lastSendAt_ = first + std::chrono::milliseconds(step.gapMs);
        outgoing_.push_back({{bytes.begin() + split, bytes.end()}, lastSendAt_});
    } else {
        outgoing_.push_back({bytes, first});
        lastSendAt_ = first;
    }
}

void ScriptedRadio::Loop() {
    std::vector<RadioProtocol::Reply> replies;
    while (!stop_.load() && master_ >= 0) {
        auto now = Clock::now();
        while (!outgoing_.empty() && outgoing_.front().sendAt <= now) {
            auto& out = outgoing_.front();
            const ssize_t n = ::write(master_, out.bytes.data(), out.bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the PC is not reading: try again shortly
            {
                std::lock_guard<std::mutex> lock(mutex_);
                sent_.insert(sent_.end(), out.bytes.begin(), out.bytes.begin() + n);
            }
            out.bytes.erase(out.bytes.begin(), out.bytes.begin() + n);
            if (out.bytes.empty()) outgoing_.erase(outgoing_.begin());
        }
        if (hangUpPending_ && now >= hangUpAt_) {
            CloseLine();
            hungUp_ = true;
            return;
        }
        protocol_.Tick(now, replies);
        for (const auto& reply : replies) Schedule(reply, now);
        replies.clear();

        std::optional<Clock::time_point> wakeAt = protocol_.NextDeadline();
        auto earliest = [&](Clock::time_point t) { wakeAt = wakeAt ? std::min(*wakeAt, t) : t; };
        if (!outgoing_.empty()) {
            // Already due means the line was full: try again shortly.
            const auto due = outgoing_.front().sendAt;
            earliest(due > now ? due : now + std::chrono::milliseconds(1));
        }
        if (hangUpPending_) earliest(hangUpAt_);
        timespec timeout {};
        timespec* timeoutPtr = nullptr;
        if (wakeAt) {
            const auto left = std::max(Clock::duration::zero(), *wakeAt - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            timeoutPtr = &timeout;
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, timeoutPtr, nullptr);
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
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    received_.insert(received_.end(), input, input + n);
                }
                for (ssize_t i = 0; i < n; ++i) protocol_.Receive(input[i], now, replies);
                for (const auto& reply : replies) Schedule(reply, now);
                replies.clear();
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Nobody on the other side: wait for one instead of spinning on the hang-up.
            timespec pause {0, 5 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

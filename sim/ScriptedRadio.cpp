/*
 * Runs a RadioProtocol on a pseudo-terminal and passes every reply it produces through the next
 * script step before anything reaches the line. Loop writes the outgoing chunks that are due,
 * checks a pending hang-up, lets the protocol tick and then waits for input or the next deadline.
 * Bytes read from the PC go to Receive, and each reply that results goes through Schedule.
 * Schedule turns a reply and a step into timed chunks on outgoing_ and moves lastSendAt_ on, so
 * that chunks leave in queue order. Only sent_ and received_ are read from other threads, under
 * mutex_.
 */
#include "sim/ScriptedRadio.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

ScriptedRadio::ScriptedRadio(std::vector<ScriptStep> script) : script_(std::move(script)) {}

ScriptedRadio::~ScriptedRadio() { Stop(); }

bool ScriptedRadio::Open(std::string* error) { return line_.Open(error); }

// Copies at most the protocol's memory size: extra input bytes are dropped, and a shorter input
// leaves the rest of the memory as it was.
void ScriptedRadio::SetMemory(const std::uint8_t* data, std::size_t size) {
    auto& memory = protocol_.Memory();
    std::copy(data, data + std::min(size, memory.size()), memory.begin());
}

// Refuses when the line is not open or a thread is still joinable; stop_ is reset so that a Start
// after a Stop runs the loop again.
bool ScriptedRadio::Start() {
    if (!line_.IsOpen() || thread_.joinable()) return false;
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

// Wake makes the thread's Wait report woken, so the loop ends even while it waits with no deadline
// at all.
void ScriptedRadio::Stop() {
    stop_ = true;
    line_.Wake();
    if (thread_.joinable()) thread_.join();
    line_.ClearWake();
}

std::vector<std::uint8_t> ScriptedRadio::Sent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
}

std::vector<std::uint8_t> ScriptedRadio::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

// A step is used up for every reply, even when it queues nothing; once the script is used up the
// default ScriptStep sends the reply unchanged with no delay. Truncate with count 5 on a 12-byte
// read reply sends 5 bytes, count 20 sends all 12, and a negative count sends none. Silence, or an
// empty result, queues nothing, but the protocol has already moved on as if the answer had gone.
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
        // Only the first HangUp step sets the time; any later HangUp steps are consumed and change
        // nothing.
        if (!hangUpPending_) {
            hangUpPending_ = true;
            // Measured from the later of now and the start of the last queued chunk: with that
            // chunk at now+50 and delayMs 10, the line goes dead at now+60.
            hangUpAt_ = std::max(now, lastSendAt_) + std::chrono::milliseconds(step.delayMs);
        }
        return;
    }
    if (bytes.empty()) return;
    // Answers leave in order: a late one holds back those after it.
    const auto first = std::max({reply.notBefore, now, lastSendAt_}) +
                       std::chrono::milliseconds(step.delayMs);
    const std::size_t split = std::clamp<std::size_t>(step.splitAt, 0, bytes.size());
    // A 12-byte reply with splitAt 11 and gapMs 40 sends 11 bytes at `first` and the last byte 40
    // ms later; splitAt 0 or 12 or more, or gapMs 0, sends it whole.
    if (step.gapMs > 0 && split > 0 && split < bytes.size()) {
        outgoing_.push_back({{bytes.begin(), bytes.begin() + split}, first});
        // The second chunk's time becomes lastSendAt_, so later answers queue behind the pause.
        lastSendAt_ = first + std::chrono::milliseconds(step.gapMs);
        outgoing_.push_back({{bytes.begin() + split, bytes.end()}, lastSendAt_});
    } else {
        outgoing_.push_back({bytes, first});
        lastSendAt_ = first;
    }
}

void ScriptedRadio::Loop() {
    std::vector<RadioProtocol::Reply> replies;
    while (!stop_.load() && line_.IsOpen()) {
        auto now = Clock::now();
        // A whole chunk goes in one write; after a partial write the rest stays at the front, and
        // only the bytes written are added to sent_.
        while (!outgoing_.empty() && outgoing_.front().sendAt <= now) {
            auto& out = outgoing_.front();
            const ssize_t n = ::write(line_.Fd(), out.bytes.data(), out.bytes.size());
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes written, or an error other than EINTR, leaves the chunk at the front for
            // the wait below to retry.
            if (n <= 0) break;  // the PC is not reading: try again shortly
            {
                std::lock_guard<std::mutex> lock(mutex_);
                sent_.insert(sent_.end(), out.bytes.begin(), out.bytes.begin() + n);
            }
            out.bytes.erase(out.bytes.begin(), out.bytes.begin() + n);
            if (out.bytes.empty()) outgoing_.erase(outgoing_.begin());
        }
        // Checked after the due chunks were written, so chunks due by now still go out; anything
        // queued for later is dropped with the line, and no callback runs.
        if (hangUpPending_ && now >= hangUpAt_) {
            line_.Close();
            hungUp_ = true;
            return;
        }
        // Ticking before the deadline is worked out lets answers released by a quiet line be
        // scheduled in this same pass.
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
        const PtyLine::Ready ready = line_.Wait(wakeAt);
        if (ready.failed || ready.woken) break;
        if (ready.input) {
            std::uint8_t input[256];
            const ssize_t n = ::read(line_.Fd(), input, sizeof input);
            if (n > 0) {
                now = Clock::now();
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    received_.insert(received_.end(), input, input + n);
                }
                // Every byte of one read gets the same `now`, with no per-byte wire time, and
                // answersSeen keeps its default of true.
                for (ssize_t i = 0; i < n; ++i) protocol_.Receive(input[i], now, replies);
                for (const auto& reply : replies) Schedule(reply, now);
                replies.clear();
            }
        } else if (ready.noPeer) {
            // Nobody on the other side: wait for one instead of spinning on the hang-up.
            timespec pause {0, 5 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

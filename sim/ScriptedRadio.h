#pragma once
// A radio on a pseudo-terminal whose answers come from a script: each time the radio would
// answer the PC, the next step decides what goes on the line instead (the right answer, part of
// it, other bytes, nothing, or a hang-up) and when. Once the script is used up it answers as a
// working radio does. The radio's own state moves on as if its answer had gone out (after a
// suppressed connect acknowledgement it takes the next 0x02 for the identify request). It exists
// to drive the PC side through arbitrary answers and timing.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/PtyLine.h"
#include "sim/RadioProtocol.h"

struct ScriptStep {
    enum Kind : std::uint8_t {
        Answer,    // the radio's own answer
        Replace,   // `bytes` instead of the answer
        Truncate,  // the first `count` bytes of the answer
        Append,    // the answer, then `bytes`
        Silence,   // nothing
        HangUp,    // the line goes dead
    };
    Kind kind = Answer;
    int delayMs = 0;   // before the first byte leaves
    int splitAt = 0;   // with gapMs: the line pauses after this many bytes ...
    int gapMs = 0;     // ... for this long
    int count = 0;
    std::vector<std::uint8_t> bytes;
};

class ScriptedRadio {
public:
    using Clock = std::chrono::steady_clock;

    explicit ScriptedRadio(std::vector<ScriptStep> script);
    ~ScriptedRadio();
    ScriptedRadio(const ScriptedRadio&) = delete;
    ScriptedRadio& operator=(const ScriptedRadio&) = delete;

    // Creates the pseudo-terminal. False (with *error set) when that fails.
    bool Open(std::string* error = nullptr);
    const std::string& DevicePath() const { return line_.DevicePath(); }
    void SetMemory(const std::uint8_t* data, std::size_t size);

    // Answers on a thread of its own until Stop() or the script hangs up.
    bool Start();
    void Stop();

    // Everything that went out on the line, and what the PC sent, in order.
    std::vector<std::uint8_t> Sent() const;
    std::vector<std::uint8_t> Received() const;
    bool HasHungUp() const { return hungUp_.load(); }

private:
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        Clock::time_point sendAt;
    };

    void Loop();
    void Schedule(const RadioProtocol::Reply& reply, Clock::time_point now);

    RadioProtocol protocol_;
    std::vector<ScriptStep> script_;
    std::size_t nextStep_ = 0;
    std::vector<Outgoing> outgoing_;  // in the order of sendAt
    Clock::time_point lastSendAt_{};
    bool hangUpPending_ = false;
    Clock::time_point hangUpAt_{};

    mutable std::mutex mutex_;  // guards sent_ and received_
    std::vector<std::uint8_t> sent_;
    std::vector<std::uint8_t> received_;

    PtyLine line_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hungUp_{false};
};

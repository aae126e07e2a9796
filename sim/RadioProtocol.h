#pragma once
// The radio's side of the programming protocol, byte by byte and without any I/O: what the radio
// answers to what the PC sends, and when. RadioSim puts it on a pseudo-terminal.
//
// The radio waits for the connect request (02 51 52 4F 47 52 41 4D) and acknowledges it with
// 0x06; then a single 0x02 asks for the 8-byte identification; each 0x06 of the PC is answered
// with one byte; 'R' hi lo 08 is answered with 4 leading bytes and the 8 bytes at that address;
// 'W' hi lo 08 and 8 bytes are stored and answered with 0x06. A new connect request starts over
// at any time.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/SimFaults.h"

struct SimEvent {
    enum Kind {
        ConnectRequest,  // a complete connect request arrived (answered or not)
        Identify,        // the identification was sent
        PcAck,           // the PC acknowledged
        ReadRequest,     // a read request arrived (address; valid tells whether it was answered)
        WriteFrame,      // a write frame arrived
        HangUp,          // the radio went off the line
    };
    Kind kind;
    int address = -1;
    bool valid = true;
    std::chrono::steady_clock::time_point when;
};

class RadioProtocol {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMemorySize = 0x3E0;

    struct Reply {
        std::vector<std::uint8_t> bytes;
        Clock::time_point notBefore;  // the first byte may leave then, not earlier
        // ... and no sooner than this after the answer before it has left.
        std::chrono::milliseconds gap{0};
    };

    explicit RadioProtocol(const SimFaults& faults = {});

    // A byte from the PC, fully received at `now`. Answers go to `replies`. `answersSeen` is
    // false when an answer the radio gave since the PC's previous byte has not gone out yet
    // (the byte came in the same read): the PC sent it without having had that answer, though
    // it may have had an earlier one.
    void Receive(std::uint8_t byte, Clock::time_point now, std::vector<Reply>& replies,
                 bool answersSeen = true);
    // Lets time pass: answers that wait for a quiet line go out once it has been quiet long enough.
    void Tick(Clock::time_point now, std::vector<Reply>& replies);
    // When Tick next has something to do.
    std::optional<Clock::time_point> NextDeadline() const;

    // True once the radio wants off the line (after its last answer has gone).
    bool WantsHangUp() const { return hangUp_; }

    std::array<std::uint8_t, kMemorySize>& Memory() { return memory_; }
    const std::array<std::uint8_t, kMemorySize>& Memory() const { return memory_; }
    const std::vector<SimEvent>& Events() const { return events_; }
    const SimFaults& Faults() const { return faults_; }

private:
    enum class State { Idle, Connected, Identified, Ready };

    void Answer(std::vector<std::uint8_t> bytes, Clock::time_point now, std::vector<Reply>& replies,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void Log(SimEvent::Kind kind, Clock::time_point now, int address = -1, bool valid = true);
    void OnConnectRequest(Clock::time_point now, std::vector<Reply>& replies);
    void SendIdentification(Clock::time_point now, std::vector<Reply>& replies);
    void OnPcAck(Clock::time_point now, std::vector<Reply>& replies);
    void OnFrame(Clock::time_point now, std::vector<Reply>& replies);

    SimFaults faults_;      // the faults acting now
    SimFaults configured_;  // the faults as given, acting from faultsFromSession on
    int session_ = 1;
    std::array<std::uint8_t, kMemorySize> memory_{};
    std::vector<SimEvent> events_;
    State state_ = State::Idle;
    int connectMatch_ = 0;
    int connectRequests_ = 0;
    int shortReadsSent_ = 0;
    int writesRefused_ = 0;
    int lateBlockAnswers_ = 0;
    int lastReadBlock_ = 0;  // the block of the last read answered; 0 before any
    std::vector<std::uint8_t> frame_;
    Clock::time_point lastByte_{};
    Clock::time_point connectRequestAt_{};  // when the last connect request was complete
    std::optional<Clock::time_point> pendingIdentify_;  // answered then if the line stays quiet
    Clock::time_point identifyRequestAt_{};
    // The line goes dead once the PC has taken the last answer: at its next byte, or when it
    // has stayed quiet this long.
    std::optional<Clock::time_point> hangUpAt_;
    bool hangUp_ = false;
};

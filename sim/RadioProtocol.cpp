#include "sim/RadioProtocol.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kConnectRequest[8] = {0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kRefuse = 0x15;
constexpr std::uint8_t kIdentification[8] = {0x51, 0x4D, 0x37, 0x31, 0x35, 0x30, 0x00, 0x01};
constexpr std::uint8_t kAfterAck = 0x06;
constexpr std::uint8_t kJunk = 0xEE;

// The PC asks for the identification a millisecond after it has sent a connect request and
// found an acknowledgement: this request's, or a late one of an earlier request. A 0x02 that
// comes later may instead open the PC's next connect request, whose next byte follows 16 ms on
// (it pauses that long before each byte). The radio answers a 0x02 at once only right after a
// request, and any other once the line has stayed quiet well beyond that pause (a busy PC
// stretches it), counting its answer's latency from the 0x02 itself.
constexpr auto kIdentifyWindow = 10ms;
constexpr auto kIdentifyQuiet = 100ms;
// A frame whose bytes stop coming is dropped, so that it cannot swallow the next request.
constexpr auto kFrameGap = 100ms;

// Whether the faults act in a session (counted from 1).
bool FaultsActIn(const SimFaults& faults, int session) {
    const int from = std::max(1, faults.faultsFromSession);
    if (session < from) return false;
    return faults.faultsEverySession <= 1 || (session - from) % faults.faultsEverySession == 0;
}

// A well-behaved radio for the sessions without faults; only the corrupted write stays.
SimFaults Calm(const SimFaults& faults) {
    SimFaults calm;
    calm.identification = faults.identification;
    calm.corruptWriteBlock = faults.corruptWriteBlock;
    calm.corruptWriteByte = faults.corruptWriteByte;
    return calm;
}

}  // namespace

RadioProtocol::RadioProtocol(const SimFaults& faults)
    : faults_(FaultsActIn(faults, 1) ? faults : Calm(faults)), configured_(faults) {
    memory_.fill(0xFF);
}

void RadioProtocol::Log(SimEvent::Kind kind, Clock::time_point now, int address, bool valid) {
    events_.push_back({kind, address, valid, now});
}

void RadioProtocol::Answer(std::vector<std::uint8_t> bytes, Clock::time_point now,
                           std::vector<Reply>& replies, std::chrono::milliseconds delay) {
    if (faults_.silent || bytes.empty()) return;
    replies.push_back(
        {std::move(bytes), now + std::chrono::milliseconds(faults_.extraLatencyMs) + delay});
}

std::optional<RadioProtocol::Clock::time_point> RadioProtocol::NextDeadline() const {
    if (pendingIdentify_ && hangUpAt_) return std::min(*pendingIdentify_, *hangUpAt_);
    return pendingIdentify_ ? pendingIdentify_ : hangUpAt_;
}

void RadioProtocol::Receive(std::uint8_t byte, Clock::time_point now,
                            std::vector<Reply>& replies, bool answersSeen) {
    if (hangUp_) return;
    if (hangUpAt_) {
        hangUp_ = true;
        Log(SimEvent::HangUp, now);
        return;
    }
    const bool gap = now - lastByte_ > kFrameGap;
    lastByte_ = now;
    // Any byte ends the wait for a quiet line: a 0x02 followed by more was not an identify.
    pendingIdentify_.reset();
    if (gap) frame_.clear();

    if (connectMatch_ > 0) {
        if (byte == kConnectRequest[connectMatch_]) {
            if (++connectMatch_ == static_cast<int>(sizeof kConnectRequest)) {
                connectMatch_ = 0;
                OnConnectRequest(now, replies);
            }
            return;
        }
        connectMatch_ = 0;
    }
    if (byte == kConnectRequest[0] && frame_.empty()) {
        connectMatch_ = 1;
        // A 0x02 read together with the connect request it follows, when the radio read a
        // backlog at once, may be either: the start of the PC's next connect request, or its
        // identify request after a late acknowledgement. Only a quiet line tells them apart.
        if (state_ == State::Connected) {
            if (answersSeen && now - connectRequestAt_ <= kIdentifyWindow) {
                SendIdentification(now, replies);
            } else {
                identifyRequestAt_ = now;
                pendingIdentify_ = now + kIdentifyQuiet;
            }
        }
        return;
    }

    switch (state_) {
    case State::Idle:
    case State::Connected:
        break;
    case State::Identified:
        if (byte == kAck) {
            OnPcAck(now, replies);
            state_ = State::Ready;
        }
        break;
    case State::Ready:
        if (frame_.empty()) {
            if (byte == 'R' || byte == 'W')
                frame_.push_back(byte);
            else if (byte == kAck)
                OnPcAck(now, replies);
            break;
        }
        frame_.push_back(byte);
        if (frame_.size() == (frame_[0] == 'R' ? 4u : 12u)) {
            OnFrame(now, replies);
            frame_.clear();
        }
        break;
    }
}

void RadioProtocol::Tick(Clock::time_point now, std::vector<Reply>& replies) {
    if (hangUpAt_ && !hangUp_ && now >= *hangUpAt_) {
        hangUp_ = true;
        Log(SimEvent::HangUp, now);
    }
    if (pendingIdentify_ && now >= *pendingIdentify_) {
        pendingIdentify_.reset();
        if (state_ == State::Connected && !hangUp_) SendIdentification(identifyRequestAt_, replies);
    }
}

void RadioProtocol::OnConnectRequest(Clock::time_point now, std::vector<Reply>& replies) {
    if (state_ == State::Identified || state_ == State::Ready) {
        state_ = State::Idle;
        ++session_;
        faults_ = FaultsActIn(configured_, session_) ? configured_ : Calm(configured_);
    }
    ++connectRequests_;
    connectRequestAt_ = now;
    Log(SimEvent::ConnectRequest, now);
    frame_.clear();
    if (connectRequests_ < faults_.ackConnectFrom) return;
    const auto latency = std::chrono::milliseconds(faults_.connectAckLatencyMs);
    Answer({kAck}, now, replies, latency);
    state_ = State::Connected;
}

void RadioProtocol::SendIdentification(Clock::time_point now, std::vector<Reply>& replies) {
    const int size = std::clamp(faults_.identificationSize, 0, 8);
    Log(SimEvent::Identify, now, -1, size == 8);
    std::vector<std::uint8_t> identification(kIdentification, kIdentification + 8);
    for (std::size_t i = 0; i < faults_.identification.size() && i < 8; ++i)
        identification[i] = faults_.identification[i];
    identification.resize(static_cast<std::size_t>(size));
    Answer(std::move(identification), now, replies,
           std::chrono::milliseconds(faults_.identificationLatencyMs));
    lastReadBlock_ = 0;
    // A radio that sent nothing, or only part, stays where it was: the PC gives up on it.
    state_ = size == 8 ? State::Identified : State::Connected;
}

void RadioProtocol::OnPcAck(Clock::time_point now, std::vector<Reply>& replies) {
    Log(SimEvent::PcAck, now);
    if (faults_.noByteAfterAck) return;
    const bool late = faults_.lateAckByteMs > 0 && lastReadBlock_ == faults_.lateAckByteBlock;
    Answer({kAfterAck}, now, replies,
           std::chrono::milliseconds(late ? faults_.lateAckByteMs : 0));
}

void RadioProtocol::OnFrame(Clock::time_point now, std::vector<Reply>& replies) {
    const int address = (frame_[1] << 8) | frame_[2];
    const bool valid = frame_[3] == 8 && address % 8 == 0 && address + 8 <= kMemorySize;
    const bool isRead = frame_[0] == 'R';
    Log(isRead ? SimEvent::ReadRequest : SimEvent::WriteFrame, now, address, valid);
    if (!valid) return;
    const int block = address / 8 + 1;
    if (block == faults_.hangUpAtBlock) {
        // Off the line before a word of answer: the PC is left waiting on this block.
        hangUp_ = true;
        Log(SimEvent::HangUp, now, address);
        return;
    }
    std::chrono::milliseconds late{0};
    if (block == faults_.blockLatencyAtBlock &&
        (faults_.blockLatencyCount < 0 || lateBlockAnswers_ < faults_.blockLatencyCount)) {
        ++lateBlockAnswers_;
        late = std::chrono::milliseconds(faults_.blockLatencyMs);
    }
    if (isRead) {
        // Sized at once: gcc 12 under ThreadSanitizer warns, wrongly, about inserting the data
        // into a vector made from the four header bytes.
        std::vector<std::uint8_t> reply(4 + 8);
        reply[0] = 'W';
        reply[1] = frame_[1];
        reply[2] = frame_[2];
        reply[3] = 8;
        std::copy(memory_.begin() + address, memory_.begin() + address + 8, reply.begin() + 4);
        if (block == faults_.shortReadAtBlock &&
            (faults_.shortReadCount < 0 || shortReadsSent_ < faults_.shortReadCount)) {
            ++shortReadsSent_;
            reply.pop_back();
        }
        reply.insert(reply.end(), static_cast<std::size_t>(std::max(0, faults_.readReplyJunk)),
                     kJunk);
        lastReadBlock_ = block;
        if (faults_.readReplyGapMs > 0 && !faults_.silent && reply.size() > 11) {
            std::vector<std::uint8_t> tail(reply.begin() + 11, reply.end());
            reply.resize(11);
            Answer(std::move(reply), now, replies, late);
            Answer(std::move(tail), now, replies);
            replies.back().gap = std::chrono::milliseconds(faults_.readReplyGapMs);
        } else {
            Answer(std::move(reply), now, replies, late);
        }
    } else if (block == faults_.refuseWriteAtBlock &&
               (faults_.refuseWriteCount < 0 || writesRefused_ < faults_.refuseWriteCount)) {
        ++writesRefused_;
        Answer({kRefuse}, now, replies, late);
        return;
    } else {
        // Stored at once; only the acknowledgement may come late.
        std::copy(frame_.begin() + 4, frame_.end(), memory_.begin() + address);
        if (block == faults_.corruptWriteBlock)
            memory_[static_cast<std::size_t>(address + (faults_.corruptWriteByte & 7))] ^= 0xFF;
        Answer({kAck}, now, replies, late);
    }
    if (faults_.hangUpAfterBlock > 0 && block == faults_.hangUpAfterBlock && !hangUpAt_)
        hangUpAt_ = now + std::chrono::milliseconds(faults_.extraLatencyMs) + 500ms;
}

// The simulated radio's timed faults at byte level, with a clock the test moves: when each kind
// of answer leaves, which frames of a block are late, hanging up on a block before answering
// it, and a 0x02 that the PC sent before it could have had the acknowledgement.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "sim/RadioProtocol.h"

namespace {

using namespace std::chrono_literals;
using Clock = RadioProtocol::Clock;
using Bytes = std::vector<std::uint8_t>;

const Bytes kConnect = {0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};

struct Answer {
    Bytes bytes;
    std::chrono::milliseconds after;  // from the last byte the PC sent
};

class Radio {
public:
    explicit Radio(const SimFaults& faults) : protocol(faults) {}

    // The answers to these bytes, each with how long after the last byte it may leave.
    std::vector<Answer> Send(const Bytes& bytes, std::chrono::milliseconds gap = 1ms,
                             bool answersSeen = true) {
        std::vector<RadioProtocol::Reply> replies;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            now += gap;
            protocol.Receive(bytes[i], now, replies, answersSeen || replies.empty());
        }
        std::vector<Answer> answers;
        for (const auto& r : replies)
            answers.push_back(
                {r.bytes, std::chrono::duration_cast<std::chrono::milliseconds>(r.notBefore - now)});
        return answers;
    }
    void Session() {
        ASSERT_EQ(Send(kConnect, 16ms).size(), 1u);
        ASSERT_EQ(Send({0x02}).size(), 1u);
        ASSERT_EQ(Send({0x06}).size(), 1u);
    }

    RadioProtocol protocol;
    Clock::time_point now = Clock::now();
};

Bytes ReadRequest(int block) {
    const int a = (block - 1) * 8;
    return {'R', std::uint8_t(a >> 8), std::uint8_t(a & 0xFF), 8};
}

Bytes WriteFrame(int block) {
    Bytes frame = {'W', std::uint8_t(((block - 1) * 8) >> 8), std::uint8_t(((block - 1) * 8) & 0xFF), 8};
    frame.insert(frame.end(), 8, std::uint8_t(block));
    return frame;
}

TEST(RadioFaultTiming, EachKindOfAnswerHasItsOwnLatency) {
    SimFaults f;
    f.connectAckLatencyMs = 70;
    f.identificationLatencyMs = 480;
    f.blockLatencyAtBlock = 3;
    f.blockLatencyMs = 600;
    f.blockLatencyCount = 2;
    Radio radio(f);

    auto ack = radio.Send(kConnect, 16ms);
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack[0].after, 70ms);
    // The PC asks right after it had the late acknowledgement. The radio answers once the line
    // has stayed quiet, and still 480 ms after the request.
    radio.now += 72ms;
    ASSERT_TRUE(radio.Send({0x02}).empty());
    const auto asked = radio.now;
    const auto quietAt = radio.protocol.NextDeadline();
    ASSERT_TRUE(quietAt.has_value());
    std::vector<RadioProtocol::Reply> id;
    radio.protocol.Tick(*quietAt, id);
    ASSERT_EQ(id.size(), 1u);
    EXPECT_EQ(id[0].bytes.size(), 8u);
    EXPECT_EQ(id[0].notBefore - asked, 480ms);
    radio.now += 490ms;
    ASSERT_EQ(radio.Send({0x06}).size(), 1u);

    const struct {
        Bytes frame;
        std::chrono::milliseconds after;
    } frames[] = {
        {ReadRequest(2), 0ms},  // other blocks answer at once
        {ReadRequest(3), 600ms},
        {ReadRequest(3), 600ms},
        {ReadRequest(3), 0ms},  // only the first two of block 3 are late
        {WriteFrame(4), 0ms},
    };
    for (const auto& f : frames) {
        auto answer = radio.Send(f.frame);
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0].after, f.after) << "frame " << char(f.frame[0]) << " " << int(f.frame[2]);
    }
}

TEST(RadioFaultTiming, LateWriteAcknowledgementStillStoresTheBlockAtOnce) {
    SimFaults f;
    f.blockLatencyAtBlock = 1;
    f.blockLatencyMs = 2000;
    Radio radio(f);
    radio.Session();
    auto answer = radio.Send(WriteFrame(1));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].bytes, Bytes{0x06});
    EXPECT_EQ(answer[0].after, 2000ms);
    EXPECT_EQ(radio.protocol.Memory()[0], 1);
}

TEST(RadioFaultTiming, HangsUpWhenTheBlockIsAskedForWithoutAnswering) {
    for (bool write : {false, true}) {
        SimFaults f;
        f.hangUpAtBlock = 2;
        Radio radio(f);
        radio.Session();
        EXPECT_EQ(radio.Send(write ? WriteFrame(1) : ReadRequest(1)).size(), 1u);
        if (!write) radio.Send({0x06});
        EXPECT_FALSE(radio.protocol.WantsHangUp());
        EXPECT_TRUE(radio.Send(write ? WriteFrame(2) : ReadRequest(2)).empty());
        EXPECT_TRUE(radio.protocol.WantsHangUp());
        if (write) {
            EXPECT_EQ(radio.protocol.Memory()[8], 0xFF) << "the block was stored";
        }
        // Nothing more is answered.
        EXPECT_TRUE(radio.Send(kConnect, 16ms).empty());
    }
}

TEST(RadioFaultTiming, ZeroTwoReadTogetherWithTheConnectRequestStartsTheNextRequest) {
    // A radio that reads its input late gets the end of one connect request and the start of
    // the next together; that 0x02 is no identify request, however close its time.
    SimFaults f;
    Radio radio(f);
    Bytes backlog = kConnect;
    backlog.insert(backlog.end(), kConnect.begin(), kConnect.end());
    const auto answers = radio.Send(backlog, 1ms, false);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].bytes, Bytes{0x06});
    EXPECT_EQ(answers[1].bytes, Bytes{0x06});
}

TEST(RadioFaultTiming, ZeroTwoThatStartsThePcsNextRequestIsNoIdentifyRequest) {
    // The PC gave up waiting for the acknowledgement; its next request starts with a 0x02 like
    // an identify request, after the drain and the 16 ms pause before each byte.
    struct Case {
        const char* what;
        int ackLatencyMs;
        std::chrono::milliseconds firstByteAfter;  // from the end of the previous request
    };
    const Case cases[] = {
        // The radio read the request so late that it acknowledged just as the PC gave up.
        {"read late", 0, 16ms},
        // The acknowledgement has not even left when the next request begins.
        {"acknowledgement late", 100, 66ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimFaults f;
        f.connectAckLatencyMs = c.ackLatencyMs;
        Radio radio(f);
        ASSERT_EQ(radio.Send(kConnect, 16ms).size(), 1u);
        EXPECT_TRUE(radio.Send({0x02}, c.firstByteAfter).empty()) << "took it for an identify request";
        const auto answers = radio.Send(Bytes(kConnect.begin() + 1, kConnect.end()), 16ms);
        ASSERT_EQ(answers.size(), 1u) << "took it for an identify request";
        EXPECT_EQ(answers[0].bytes, Bytes{0x06});
        std::vector<RadioProtocol::Reply> replies;
        radio.protocol.Tick(radio.now + 200ms, replies);
        EXPECT_TRUE(replies.empty());
    }
}

TEST(RadioFaultTiming, ZeroTwoRightAfterTheRequestIsAnIdentifyRequest) {
    const struct {
        const char* what;
        int ackLatencyMs;
        std::chrono::milliseconds after;  // from the end of the request
    } cases[] = {
        // Read on its own a moment after the acknowledgement.
        {"prompt acknowledgement", 0, 3ms},
        // The PC found the late acknowledgement of its previous request waiting once it had
        // sent this one, and asks at once, before this request's acknowledgement leaves.
        {"late acknowledgement", 100, 1ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimFaults f;
        f.connectAckLatencyMs = c.ackLatencyMs;
        Radio radio(f);
        ASSERT_EQ(radio.Send(kConnect, 16ms).size(), 1u);
        const auto id = radio.Send({0x02}, c.after);
        ASSERT_EQ(id.size(), 1u);
        EXPECT_EQ(id[0].bytes.size(), 8u);
    }
}

TEST(RadioFaultTiming, ZeroTwoReadTogetherWithTheConnectRequestIsAnIdentifyOnceTheLineStaysQuiet) {
    // The PC took a late acknowledgement of its previous request as the answer to this one and
    // asked for the identification at once; the radio read both together. The line then stays
    // quiet, as it does not before the next byte of a connect request.
    SimFaults f;
    Radio radio(f);
    Bytes backlog = kConnect;
    backlog.push_back(0x02);
    const auto answers = radio.Send(backlog, 1ms, false);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].bytes, Bytes{0x06});
    std::vector<RadioProtocol::Reply> replies;
    radio.protocol.Tick(radio.now + 10ms, replies);
    EXPECT_TRUE(replies.empty()) << "answered before the line was quiet";
    const auto quietAt = radio.protocol.NextDeadline();
    ASSERT_TRUE(quietAt.has_value());
    // Well within the 500 ms the PC waits for it.
    EXPECT_LE(*quietAt - radio.now, 100ms);
    radio.protocol.Tick(*quietAt, replies);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes.size(), 8u);
}

}  // namespace

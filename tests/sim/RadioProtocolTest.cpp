// The simulated radio's side of the exchange, fed byte by byte with chosen arrival times: what
// it answers, what it refuses to answer, and how it finds its way back after a PC that gave up
// halfway.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sim/RadioProtocol.h"
#include "sim/RadioSim.h"

namespace {

using namespace std::chrono_literals;
using Clock = RadioProtocol::Clock;
using Bytes = std::vector<std::uint8_t>;

const Bytes kConnect = {0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};

// Feeds the radio and collects its answers, with a clock the test moves.
class Radio {
public:
    explicit Radio(const SimFaults& faults = {}) : protocol(faults) {}

    Bytes Send(const Bytes& bytes, std::chrono::milliseconds gap = 1ms) {
        Bytes answer;
        for (std::uint8_t b : bytes) {
            now += gap;
            std::vector<RadioProtocol::Reply> replies;
            protocol.Receive(b, now, replies);
            for (const auto& r : replies) answer.insert(answer.end(), r.bytes.begin(), r.bytes.end());
        }
        return answer;
    }
    Bytes Wait(std::chrono::milliseconds time) {
        now += time;
        std::vector<RadioProtocol::Reply> replies;
        protocol.Tick(now, replies);
        Bytes answer;
        for (const auto& r : replies) answer.insert(answer.end(), r.bytes.begin(), r.bytes.end());
        return answer;
    }
    // Connect, identify and acknowledge, as the PC does.
    void Session() {
        ASSERT_EQ(Send(kConnect, 16ms), Bytes{0x06});
        ASSERT_EQ(Send({0x02}).size(), 8u);
        ASSERT_EQ(Send({0x06}).size(), 1u);
    }

    RadioProtocol protocol;
    Clock::time_point now = Clock::now();
};

TEST(RadioProtocol, AcknowledgesOnlyTheExactConnectRequest) {
    const struct {
        const char* what;
        Bytes bytes;
        Bytes answer;
    } cases[] = {
        {"the request", kConnect, {0x06}},
        {"after noise", {0x00, 0x51, 0x02, 0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D}, {0x06}},
        {"P instead of Q", {0x02, 0x50, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D}, {}},
        {"cut short", {0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41}, {}},
    };
    for (const auto& c : cases) {
        Radio radio;
        EXPECT_EQ(radio.Send(c.bytes, 16ms), c.answer) << c.what;
    }
}

TEST(RadioProtocol, AnswersBlocksOnlyInsideTheRadioArea) {
    Radio radio;
    radio.Session();
    EXPECT_EQ(radio.Send({'W', 0x03, 0xD8, 8, 1, 2, 3, 4, 5, 6, 7, 8}), Bytes{0x06});
    EXPECT_EQ(radio.Send({'R', 0x03, 0xD8, 8}),
              (Bytes{'W', 0x03, 0xD8, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
    const Bytes refused[] = {
        {'R', 0x03, 0xE0, 8},  // past the end
        {'R', 0x00, 0x04, 8},  // not on a block
        {'R', 0x00, 0x08, 4},  // not a whole block
        {'W', 0x03, 0xE0, 8, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& frame : refused) EXPECT_TRUE(radio.Send(frame).empty());
    EXPECT_EQ(radio.protocol.Memory()[0x3D8], 1);
    int invalid = 0;
    for (const auto& e : radio.protocol.Events()) invalid += e.valid ? 0 : 1;
    EXPECT_EQ(invalid, 4);
}

TEST(RadioProtocol, NewConnectRequestAfterAnAbandonedSessionIsAcknowledged) {
    // A PC that gave up after the acknowledgement, and one that gave up between blocks, start
    // a new run much later: its 0x02 must not be mistaken for an identify request.
    for (bool identified : {false, true}) {
        Radio radio;
        ASSERT_EQ(radio.Send(kConnect, 16ms), Bytes{0x06});
        if (identified) {
            ASSERT_EQ(radio.Send({0x02}).size(), 8u);
            ASSERT_EQ(radio.Send({0x06}).size(), 1u);
            ASSERT_EQ(radio.Send({'R', 0, 0, 8}).size(), 12u);
        }
        radio.Wait(2000ms);
        EXPECT_EQ(radio.Send(kConnect, 16ms), Bytes{0x06}) << identified;
        EXPECT_EQ(radio.Send({0x02}).size(), 8u) << identified;
    }
}

TEST(RadioProtocol, LateIdentifyRequestIsAnsweredOnceTheLineIsQuiet) {
    Radio radio;
    ASSERT_EQ(radio.Send(kConnect, 16ms), Bytes{0x06});
    EXPECT_TRUE(radio.Send({0x02}, 200ms).empty());
    EXPECT_TRUE(radio.Wait(90ms).empty());
    EXPECT_EQ(radio.Wait(15ms).size(), 8u);
}

TEST(RadioProtocol, FaultsChangeOnlyWhatTheyName) {
    SimFaults faults;
    faults.shortReadAtBlock = 2;
    faults.shortReadCount = 1;
    faults.refuseWriteAtBlock = 3;
    faults.refuseWriteCount = 2;
    Radio radio(faults);
    radio.Session();
    EXPECT_EQ(radio.Send({'R', 0, 0x00, 8}).size(), 12u);
    EXPECT_EQ(radio.Send({'R', 0, 0x08, 8}).size(), 11u);
    EXPECT_EQ(radio.Send({'R', 0, 0x08, 8}).size(), 12u);
    const Bytes frame = {'W', 0, 0x10, 8, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(radio.Send(frame), Bytes{0x15});
    EXPECT_EQ(radio.Send(frame), Bytes{0x15});
    EXPECT_NE(radio.protocol.Memory()[0x10], 9) << "a refused block is not stored";
    EXPECT_EQ(radio.Send(frame), Bytes{0x06});
    EXPECT_EQ(radio.protocol.Memory()[0x10], 9);
}

TEST(RadioProtocol, HangsUpAtThePcsNextByteAfterTheBlock) {
    SimFaults faults;
    faults.hangUpAfterBlock = 1;
    Radio radio(faults);
    radio.Session();
    EXPECT_EQ(radio.Send({'R', 0, 0, 8}).size(), 12u);
    EXPECT_FALSE(radio.protocol.WantsHangUp());
    EXPECT_TRUE(radio.Send({0x06}).empty());
    EXPECT_TRUE(radio.protocol.WantsHangUp());
}

TEST(RadioSimLine, AnswersAtTheLinesPace) {
    RadioSim sim;
    ASSERT_TRUE(sim.Open());
    ASSERT_TRUE(sim.Start());
    const int fd = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio {};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    auto receive = [&](std::size_t count) {
        Bytes got;
        while (got.size() < count) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            std::uint8_t b[64];
            const ssize_t n = ::read(fd, b, sizeof b);
            if (n <= 0) break;
            got.insert(got.end(), b, b + n);
        }
        return got;
    };
    for (std::uint8_t b : kConnect) {
        ASSERT_EQ(::write(fd, &b, 1), 1);
        std::this_thread::sleep_for(16ms);
    }
    EXPECT_EQ(receive(1), Bytes{0x06});
    const auto start = Clock::now();
    const std::uint8_t identify = 0x02;
    ASSERT_EQ(::write(fd, &identify, 1), 1);
    EXPECT_EQ(receive(8).size(), 8u);
    // The request's own byte and the eight answer bytes, each 1.04 ms on the line.
    EXPECT_GE(Clock::now() - start, 9ms);
    ::close(fd);
    sim.Stop();
}

// A radio that stores a byte wrong still acknowledges the block, from the first session on;
// the other faults wait for the session named, so that a read-back can meet them alone.
TEST(RadioProtocol, FaultsWaitForTheirSessionAndACorruptWriteIsAcknowledged) {
    SimFaults faults;
    faults.shortReadAtBlock = 1;
    faults.faultsFromSession = 2;
    faults.corruptWriteBlock = 2;
    faults.corruptWriteByte = 3;
    Radio radio(faults);
    radio.Session();
    EXPECT_EQ(radio.Send({'R', 0x00, 0x00, 8}).size(), 12u) << "first session: no fault yet";
    EXPECT_EQ(radio.Send({'W', 0x00, 0x08, 8, 1, 2, 3, 4, 5, 6, 7, 8}), Bytes{0x06});
    const auto& memory = radio.protocol.Memory();
    EXPECT_EQ(Bytes(memory.begin() + 8, memory.begin() + 16),
              (Bytes{1, 2, 3, static_cast<std::uint8_t>(4 ^ 0xFF), 5, 6, 7, 8}));

    radio.Wait(200ms);
    radio.Session();
    EXPECT_EQ(radio.Send({'R', 0x00, 0x00, 8}).size(), 11u) << "second session: the short reply";
}

}  // namespace

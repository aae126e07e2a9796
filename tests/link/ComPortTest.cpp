// The serial port on pseudo-terminals: which device a number opens, exclusive use, the exact
// waiting of reads and the pacing of writes, and what happens when the far end goes away.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <numeric>
#include <thread>

#include <gtest/gtest.h>

#include "link/ComPort.h"
#include "support/LinkFixture.h"
#include "support/PseudoTerminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Whole milliseconds on the steady clock since start. duration_cast truncates, so 99.9 ms reads as
// 99, and the lower bounds below leave a few milliseconds for this.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// Each test gets a fresh pseudo-terminal whose slave is mapped to port number 1 and opened at
// 9600. Tests drive the far end through line_ and the code under test through port_. If the
// terminal or the open fails, SetUp's assertions stop the test before its body runs on a closed
// port.
class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(line_.Ok());
        // Open(1, ...) below finds the device only through this mapping; an unmapped number fails
        // as UnmappedNumberStaysClosedAndSaysWhy shows.
        settings_.MapPort(1, line_.SlavePath());
        ASSERT_TRUE(port_.Open(1, 9600)) << port_.GetOpenFailure();
    }

    LinkSettings settings_;
    PseudoTerminal line_;
    CComPort port_;
};

TEST(ComPortNaming, NumbersBelowAndAboveTenOpenTheirOwnDevice) {
    LinkSettings settings;
    PseudoTerminal com9, com10;
    settings.MapPort(9, com9.SlavePath());
    settings.MapPort(10, com10.SlavePath());
    // Each pass opens, sends its own number as the byte with no pause, and closes before the next,
    // so only one port is held at a time. Byte 9 arriving on com9 and 10 on com10 shows which
    // device each number opened.
    for (auto [number, line] : {std::pair{9, &com9}, std::pair{10, &com10}}) {
        CComPort port;
        ASSERT_TRUE(port.Open(number, 9600)) << port.GetOpenFailure();
        EXPECT_EQ(port.SendByte(static_cast<BYTE>(number), 0), 1);
        EXPECT_EQ(line->Receive(1, 1000), std::vector<std::uint8_t>{static_cast<BYTE>(number)})
            << "COM" << number;
        port.Close();
    }
}

TEST(ComPortNaming, UnmappedNumberStaysClosedAndSaysWhy) {
    LinkSettings settings;
    CComPort port;
    // Nothing was mapped for 7, so the open must fail, and its text must name both COM7 and
    // [ports].
    EXPECT_FALSE(port.Open(7, 9600));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NE(port.GetOpenFailure().find("COM7"), std::string::npos);
    EXPECT_NE(port.GetOpenFailure().find("[ports]"), std::string::npos);
}

TEST_F(ComPortTest, AppliesRaw8N1At9600) {
    // A second read-only, non-blocking descriptor on the same slave reads back the settings Open
    // left on the device itself. O_NOCTTY keeps the test process from taking the line as its
    // controlling terminal.
    const int fd = ::open(line_.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios tio {};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // Without these flags, XON/XOFF bytes would be swallowed as flow control and CR turned into
    // NL.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
}

TEST_F(ComPortTest, EveryByteValuePassesUnchangedBothWays) {
    std::vector<std::uint8_t> all(256);
    // iota fills 0 to 255, so every byte value crosses the line once in each direction. Any
    // translation or flow-control flag left on would change or drop at least one of them.
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(port_.Write(all.data(), 256, 0, false), 256);
    EXPECT_EQ(line_.Receive(256, 2000), all);
    line_.Send(all);
    std::vector<BYTE> got(256);
    EXPECT_EQ(port_.Read(got.data(), 256, 2000), 256);
    EXPECT_EQ(got, all);
}

TEST_F(ComPortTest, SecondOpenOfAHeldPortFailsUntilItIsClosed) {
    CComPort other;
    // The fixture already holds port 1, so a second object on the same number is refused with a
    // reason. Once the first closes, the same object opens.
    EXPECT_FALSE(other.Open(1, 9600));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_NE(other.GetOpenFailure().find("held by another program"), std::string::npos)
        << other.GetOpenFailure();
    port_.Close();
    EXPECT_TRUE(other.Open(1, 9600)) << other.GetOpenFailure();
}

TEST_F(ComPortTest, PortLockedByAnotherProgramDoesNotOpen) {
    port_.Close();
    // A lock taken through a plain descriptor stands in for any other program. LOCK_NB keeps the
    // test from hanging if the lock is already taken. Closing fd releases it, which lets the
    // reopen succeed.
    const int fd = ::open(line_.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(port_.Open(1, 9600));
    EXPECT_FALSE(port_.IsOpen());
    ::close(fd);
    EXPECT_TRUE(port_.Open(1, 9600));
}

TEST_F(ComPortTest, ReadByteWithoutTimeOutTakesOnlyWhatIsWaiting) {
    const auto start = Clock::now();
    EXPECT_EQ(port_.ReadByte(0), -1);
    EXPECT_LT(MsSince(start), 150);

    line_.Send({0x41, 0x42});
    // A zero time-out does not wait, so the 50 ms sleep lets both bytes cross the terminal first.
    // They then come back one per call, in order, and -1 follows once the line is drained.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(port_.ReadByte(0), 0x41);
    EXPECT_EQ(port_.ReadByte(0), 0x42);
    EXPECT_EQ(port_.ReadByte(0), -1);
}

TEST_F(ComPortTest, ReadByteWaitsForALateByteOrItsTimeOut) {
    std::thread late([&] {
        std::this_thread::sleep_for(milliseconds(100));
        line_.Send({0xFF});
    });
    auto start = Clock::now();
    EXPECT_EQ(port_.ReadByte(3000), 0xFF);
    const auto took = MsSince(start);
    late.join();
    // At least 90 ms for the 100 ms sleep, and far below the 3000 ms time-out, so the read ended
    // when the byte came.
    EXPECT_GE(took, 90);
    EXPECT_LT(took, 2000);

    start = Clock::now();
    EXPECT_EQ(port_.ReadByte(200), -1);
    EXPECT_GE(MsSince(start), 200);
}

// The halves arrive about 100 and 150 ms in. At least 140 ms shows Read kept waiting past the
// first six bytes. Under 2500 ms shows it returned on the twelfth byte rather than at its 5000 ms
// time-out.
TEST_F(ComPortTest, ReadReturnsAsSoonAsAllBytesAreThere) {
    std::thread sender([&] {
        std::this_thread::sleep_for(milliseconds(100));
        line_.Send({1, 2, 3, 4, 5, 6});
        std::this_thread::sleep_for(milliseconds(50));
        line_.Send({7, 8, 9, 10, 11, 12});
    });
    BYTE got[12] = {};
    const auto start = Clock::now();
    EXPECT_EQ(port_.Read(got, 12, 5000), 12);
    const auto took = MsSince(start);
    sender.join();
    EXPECT_GE(took, 140);
    EXPECT_LT(took, 2500);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[11], 12);
}

TEST_F(ComPortTest, ReadReturnsThePartReceivedWhenItsTimeOutPasses) {
    line_.Send({1, 2, 3, 4, 5});
    BYTE got[12] = {};
    const auto start = Clock::now();
    // Only 5 of 12 bytes ever arrive, so Read spends its full 500 ms and returns 5, with the bytes
    // in place in got[0..4].
    EXPECT_EQ(port_.Read(got, 12, 500), 5);
    const auto took = MsSince(start);
    EXPECT_GE(took, 500);
    EXPECT_LT(took, 1500);
    EXPECT_EQ(got[4], 5);
}

TEST_F(ComPortTest, ReadWithoutTimeOutMakesOneRead) {
    BYTE got[12] = {};
    auto start = Clock::now();
    // With a zero time-out Read makes a single read: 0 on an empty line, or the 3 bytes waiting,
    // without holding out for 12.
    EXPECT_EQ(port_.Read(got, 12, 0), 0);
    EXPECT_LT(MsSince(start), 150);

    line_.Send({9, 8, 7});
    std::this_thread::sleep_for(milliseconds(50));
    start = Clock::now();
    EXPECT_EQ(port_.Read(got, 12, 0), 3);
    EXPECT_LT(MsSince(start), 150);
    EXPECT_EQ(got[2], 7);
}

// Waiting sleeps in the kernel: a polling loop would burn the whole time-out.
TEST_F(ComPortTest, WaitingForBytesTakesNoProcessorTime) {
    // This measures CPU time of this thread only, in milliseconds. Over 600 ms of wall-clock
    // waiting must cost under 30 ms of it.
    auto cpuMs = [] {
        timespec ts {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
    };
    BYTE got[12];
    const double before = cpuMs();
    const auto start = Clock::now();
    EXPECT_EQ(port_.ReadByte(300), -1);
    EXPECT_EQ(port_.Read(got, 12, 300), 0);
    EXPECT_GE(MsSince(start), 600);
    EXPECT_LT(cpuMs() - before, 30.0);
}

TEST_F(ComPortTest, ByteByByteWritePausesBeforeEachByte) {
    const BYTE data[8] = {0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};
    const auto start = Clock::now();
    EXPECT_EQ(port_.Write(data, 8, 16, true), 8);
    // A 16 ms pause before each of 8 bytes gives at least 8 × 16 = 128 ms, where a single pause
    // would give 16.
    EXPECT_GE(MsSince(start), 128);
    EXPECT_EQ(line_.Receive(8, 1000), std::vector<std::uint8_t>(data, data + 8));
}

TEST_F(ComPortTest, WholeWritePausesOnceThenSendsEverything) {
    const BYTE data[12] = {'W', 0x03, 0xD8, 8, 1, 2, 3, 4, 5, 6, 7, 8};
    const auto start = Clock::now();
    EXPECT_EQ(port_.Write(data, 12, 40, false), 12);
    const auto took = MsSince(start);
    // One 40 ms pause before the whole block. The upper bound only allows for scheduling and the
    // transfer.
    EXPECT_GE(took, 40);
    EXPECT_LT(took, 40 + 500);
    EXPECT_EQ(line_.Receive(12, 1000), std::vector<std::uint8_t>(data, data + 12));
}

TEST_F(ComPortTest, ByteByByteWriteStopsAtTheFirstRefusedByte) {
    // The far end takes three bytes and goes away; the fourth finds no line.
    std::thread farEnd([&] {
        // The far end blocks up to 5000 ms for three bytes before hanging up, so the fourth byte
        // meets a dead line.
        line_.Receive(3, 5000);
        line_.Hangup();
    });
    const BYTE data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto start = Clock::now();
    // Write returns the count of bytes taken, not the count asked for.
    EXPECT_EQ(port_.Write(data, 8, 100, true), 3);
    const auto took = MsSince(start);
    farEnd.join();
    EXPECT_GE(took, 400);   // four pauses: the fourth byte was tried
    EXPECT_LT(took, 3000);  // and nothing waited on the dead line
}

TEST_F(ComPortTest, HangUpEndsAWaitingReadAtOnce) {
    std::thread farEnd([&] {
        line_.Send({1, 2, 3});
        std::this_thread::sleep_for(milliseconds(100));
        line_.Hangup();
    });
    BYTE got[12] = {};
    const auto start = Clock::now();
    // With 3 of 12 bytes in and a 5000 ms time-out, the hang-up makes Read return those 3 well
    // before the time-out.
    EXPECT_EQ(port_.Read(got, 12, 5000), 3);
    EXPECT_LT(MsSince(start), 2000);
    farEnd.join();
    EXPECT_EQ(got[2], 3);
    // Later calls neither block nor spin.
    EXPECT_EQ(port_.ReadByte(0), -1);
    // A send on the hung-up line reports 0 bytes sent.
    EXPECT_EQ(port_.SendByte(0x06, 0), 0);
    EXPECT_EQ(port_.Read(got, 12, 100), 0);
}

TEST_F(ComPortTest, ClosedPortFailsEveryCallAfterItsWait) {
    port_.Close();
    // Closing twice must be harmless.
    port_.Close();
    EXPECT_FALSE(port_.IsOpen());
    BYTE data[4] = {};
    struct Case {
        const char* name;
        std::function<int()> call;
        int expected;
        int minMs;
    } cases[] = {
        {"SendByte", [&] { return port_.SendByte(1, 30); }, 0, 30},
        {"Write whole", [&] { return port_.Write(data, 4, 30, false); }, 0, 30},
        {"Write byte by byte", [&] { return port_.Write(data, 4, 30, true); }, 0, 30},
        {"Read", [&] { return port_.Read(data, 4, 120); }, 0, 120},
        {"ReadByte", [&] { return port_.ReadByte(120); }, -1, 120},
    };
    // Every call still spends its pause or time-out before failing, at least minMs and under minMs
    // + 1000 ms. ReadByte fails with -1 and the others with 0.
    for (const auto& c : cases) {
        const auto start = Clock::now();
        EXPECT_EQ(c.call(), c.expected) << c.name;
        const auto took = MsSince(start);
        EXPECT_GE(took, c.minMs) << c.name;
        EXPECT_LT(took, c.minMs + 1000) << c.name;
    }
}

TEST(ComPortOpenFailure, ReasonsNameTheDeviceAndTheRemedy) {
    CComPort port;
    // OpenDevice takes a path directly, with no number mapping. A missing path and an existing
    // non-terminal file must give different reasons.
    EXPECT_FALSE(port.OpenDevice("/dev/radvex-no-such-port", 9600));
    EXPECT_NE(port.GetOpenFailure().find("no such device"), std::string::npos);
    EXPECT_FALSE(port.OpenDevice("/dev/null", 9600));
    EXPECT_NE(port.GetOpenFailure().find("not a serial device"), std::string::npos);
    EXPECT_FALSE(port.IsOpen());
}

TEST(ComPortOpenFailure, PermissionDeniedNamesTheDevicesGroup) {
    ScratchDir dir;
    const std::string device = dir.Write("ttyFAKE", "");
    // A uid of -1 leaves the owner unchanged and only moves the file to group 20. The test skips
    // where that is not allowed.
    if (::chown(device.c_str(), static_cast<uid_t>(-1), 20) != 0)
        GTEST_SKIP() << "cannot hand a file to group 20 here";
    // The message is built straight from EACCES, so no real permission failure is needed.
    const auto failure = platform::DescribeOpenError(device, EACCES);
    EXPECT_EQ(failure.error, platform::SerialOpenError::PermissionDenied);
    struct group entry {};
    struct group* result = nullptr;
    char buffer[4096];
    // getgrgid_r returns 0 with result left null when no such group exists, so both checks are
    // needed before gr_name is used.
    ASSERT_EQ(::getgrgid_r(20, &entry, buffer, sizeof buffer, &result), 0);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(failure.message.find(std::string("'") + result->gr_name + "'"), std::string::npos)
        << failure.message;
    EXPECT_NE(failure.message.find("usermod"), std::string::npos);
}

}  // namespace

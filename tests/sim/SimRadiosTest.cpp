// The simulator's several radios: an intermittent fault that acts in every N-th session only,
// and radvex-sim --radios with a link per radio, fault switches for one radio alone, the links
// going with the radios, and each radio saved to a file of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "sim/RadioProtocol.h"
#include "support/ScratchDir.h"

// Handed to posix_spawn so that radvex-sim runs with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const Bytes kConnect = {0x02, 0x51, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};

// The answers the protocol gives to `bytes`, sent 16 ms apart from `now` on.
Bytes Send(RadioProtocol& radio, RadioProtocol::Clock::time_point& now, const Bytes& bytes) {
    // Every reply is collected in one list, so answers from the bytes and from the later Tick come
    // back in order as one byte string.
    std::vector<RadioProtocol::Reply> replies;
    for (const std::uint8_t b : bytes) {
        now += 16ms;
        radio.Receive(b, now, replies);
    }
    // After the last byte the line stays quiet for 200 ms and Tick runs, so answers that wait for
    // a quiet line or a latency are collected too; each request therefore starts well after the
    // previous answer.
    now += 200ms;
    radio.Tick(now, replies);
    Bytes answer;
    for (const auto& r : replies) answer.insert(answer.end(), r.bytes.begin(), r.bytes.end());
    return answer;
}

// Faults start at session 2 and repeat every third session after it: 2, 2+3=5, 5+3=8. Only those
// sessions refuse the write of block 1 with 0x15; the others acknowledge it with 0x06.
TEST(SimRadiosTest, FaultsEveryNthSessionFromTheFirstNamed) {
    SimFaults faults;
    faults.refuseWriteAtBlock = 1;
    faults.faultsFromSession = 2;
    faults.faultsEverySession = 3;
    RadioProtocol radio(faults);
    auto now = RadioProtocol::Clock::now();
    std::vector<int> refused;
    // Each pass is a full session (connect, identify, acknowledge), so the radio's session count
    // grows by one per pass.
    for (int session = 1; session <= 8; ++session) {
        ASSERT_EQ(Send(radio, now, kConnect), Bytes{0x06});
        ASSERT_EQ(Send(radio, now, {0x02}).size(), 8u);
        ASSERT_EQ(Send(radio, now, {0x06}).size(), 1u);
        const Bytes answer = Send(radio, now, {'W', 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8});
        ASSERT_EQ(answer.size(), 1u);
        if (answer[0] == 0x15) refused.push_back(session);
    }
    EXPECT_EQ(refused, (std::vector<int>{2, 5, 8}));
}

// Sends a connect request to a device and says whether the radio acknowledged it.
bool Acknowledges(const std::string& device) {
    // Opening the device with O_CLOEXEC keeps the descriptor out of any child the test spawns
    // later.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    bool acknowledged = false;
    // The eight request bytes go out in a single write, not 16 ms apart; a short write counts as
    // no acknowledgement.
    if (::write(fd, kConnect.data(), kConnect.size()) == static_cast<ssize_t>(kConnect.size())) {
        pollfd p{fd, POLLIN, 0};
        std::uint8_t byte = 0;
        // Waits up to 500 ms for the first answer byte; anything but 0x06, or no byte at all, is a
        // refusal.
        acknowledged = ::poll(&p, 1, 500) == 1 && ::read(fd, &byte, 1) == 1 && byte == 0x06;
    }
    ::close(fd);
    return acknowledged;
}

TEST(SimRadiosTest, SeveralRadiosWithLinksAndFaultsOfTheirOwn) {
    ScratchDir dir;
    const std::string links = dir.File("links");
    const std::string save = dir.File("held.qmd");
    const std::string program = std::string(RADVEX_BIN_DIR) + "/radvex-sim";
    // The order matters: --silent comes after --radio 2, so it applies to radio 2 alone.
    std::vector<std::string> args = {program,  "--radios", "3",       "--fast", "--link-dir", links,
                                     "--save", save,       "--radio", "2",      "--silent"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // The child's standard output goes into this pipe. The parent closes its write end, so the
    // read loop sees end of file if the child exits before printing.
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // One line per radio: its number and its device; the link is there by then.
    std::string printed;
    char c;
    // Reading one byte at a time stops exactly at the third newline, so the loop never blocks
    // waiting for output that will not come.
    while (std::count(printed.begin(), printed.end(), '\n') < 3 && ::read(out[0], &c, 1) == 1)
        printed += c;
    ::close(out[0]);
    for (int k = 1; k <= 3; ++k) {
        const std::string link = links + "/radio-" + std::to_string(k);
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        // Each line must read "k target", where target is the device that links/radio-k points to.
        EXPECT_NE(printed.find(std::to_string(k) + " " + fs::read_symlink(link).string() + "\n"),
                  std::string::npos)
            << printed;
    }
    // --silent came after --radio 2: radio 2 alone is silent.
    EXPECT_TRUE(Acknowledges(links + "/radio-1"));
    EXPECT_FALSE(Acknowledges(links + "/radio-2"));
    EXPECT_TRUE(Acknowledges(links + "/radio-3"));

    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(links + "/radio-" + std::to_string(k))))
            << "radio " << k << "'s link outlived it";
        EXPECT_TRUE(fs::exists(dir.File("held-" + std::to_string(k) + ".qmd")));
    }
}

TEST(SimRadiosTest, RadioNumberOutsideTheRangeIsABadArgument) {
    const std::string program = std::string(RADVEX_BIN_DIR) + "/radvex-sim";
    // With --radios 2 only 1 and 2 are valid radio numbers; each bad value must end the program
    // with exit status 64.
    for (const char* bad : {"0", "3", "65", "x"}) {
        std::vector<std::string> args = {program, "--radios", "2", "--radio", bad, "--silent"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard error goes to /dev/null so the usage messages stay out of the test output.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 64) << bad;
    }
}

}  // namespace

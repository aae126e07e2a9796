// radvex-cli fleet as a dealer runs it, against simulated radios: rounds with Enter and q, the
// exit codes of a round (0, 3, 4), Ctrl+C during the write, and a cable that is programmed as
// soon as its link appears in the watched folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "sim/RadioSim.h"
#include "support/ScratchDir.h"

// Declared here so the constructor can copy the test's own environment into the child's.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The plan file is a header of this many bytes, the title text padded with zero bytes, followed by
// the image.
constexpr std::size_t kHeader = 48;
// The part of the image that a radio holds: 0x3E0 is 992 bytes, and it is what each radio's memory
// is compared with.
constexpr std::size_t kRadioArea = 0x3E0;
// Four bytes at this offset are copied from the plan into every radio, so that each radio starts
// in the plan's band.
constexpr std::size_t kBandOffset = 0x3D8;

// The same seed always gives the same bytes, so a failing run can be repeated. Each byte is the
// low eight bits of one generator output.
std::vector<std::uint8_t> RandomBytes(unsigned seed, std::size_t size) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// radvex-cli running with its standard input and output on pipes: the test reads its lines as
// they come and answers them.
class CliProcess {
public:
    // If a pipe cannot be made, the constructor returns with pid_ still -1, so Started() is false.
    CliProcess(const std::vector<std::string>& args, const std::string& scratch) {
        const std::string program = std::string(RADVEX_BIN_DIR) + "/radvex-cli";
        int in[2], out[2];
        // The parent's ends must not reach the child: if the child held the write end of its own
        // input, closing input here would never give it end of input. The dup2 actions give the
        // child fresh stdin and stdout descriptors without close-on-exec.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        // The child's arguments are the program, the fleet subcommand, then the caller's
        // arguments.
        std::vector<std::string> argvStrings = {program, "fleet"};
        argvStrings.insert(argvStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argvStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        // An empty folder for the tty class directory, so the machine's own serial devices are
        // never offered as cables.
        const std::string noTtys = scratch + "/no-ttys";
        fs::create_directories(noTtys);
        std::vector<std::string> envStrings = {"RADVEX_TTY_CLASS_DIR=" + noTtys,
                                               "XDG_DATA_HOME=" + scratch + "/data"};
        // Every other variable is inherited. Earlier copies of the two variables set above are
        // dropped, so the new values are the only ones the child sees.
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("RADVEX_TTY_CLASS_DIR=", 0) != 0 &&
                std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0)
                envStrings.push_back(*e);
        std::vector<char*> envp;
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string errFile = scratch + "/stderr.txt";
        // Standard error goes to a file rather than a pipe, so the child never blocks on it;
        // Errors() reads the file for failure messages.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The spawn uses the program's full path and does no PATH search.
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        errFile_ = errFile;
    }
    // Finish() sets pid_ to -1, so only a child that was never waited for is killed here and then
    // reaped.
    ~CliProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        CloseInput();
        if (output_ >= 0) ::close(output_);
    }

    // Reads output until a line containing `text` has come; false at the end of the output or
    // after `limitMs`.
    bool AwaitLine(const std::string& text, int limitMs = 90000) {
        // pending_ keeps the whole output, and scanned_ is where the first unexamined line starts.
        // Each complete line is looked at only once, across calls. Lines before the match are
        // passed over, and an unfinished last line waits for its newline.
        const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            for (std::size_t end; (end = pending_.find('\n', scanned_)) != std::string::npos;) {
                const std::string line = pending_.substr(scanned_, end - scanned_);
                scanned_ = end + 1;
                if (line.find(text) != std::string::npos) return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{output_, POLLIN, 0};
            // Both a timeout (0) and an error (-1) end the wait with false.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[4096];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            // A read of 0 bytes means the child has closed its output, which happens when it
            // exits.
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void Send(const std::string& text) {
        [[maybe_unused]] const ssize_t n = ::write(input_, text.data(), text.size());
    }
    void CloseInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    // The same signal the terminal sends for Ctrl+C.
    void Interrupt() { ::kill(pid_, SIGINT); }

    // Reads the rest of the output and returns the exit code.
    int Finish() {
        // A line never contains a newline, so no line can match this text. The loop therefore
        // reads until end of output, or until a single wait runs out.
        while (AwaitLine("\n-never-")) {
        }
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        // A child killed by a signal reports 128 plus the signal number, as a shell does; for
        // SIGINT that is 2, giving 130.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& Output() const { return pending_; }
    std::string Errors() const { return ScratchDir::Read(errFile_); }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    std::size_t scanned_ = 0;
    std::string errFile_;
};

// Counts occurrences that do not overlap, since the search moves past each match.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

class FleetCliTest : public ::testing::Test {
protected:
    // The plan is the title padded to 48 bytes, then 4096 bytes from seed 8: 4144 bytes in all.
    FleetCliTest() {
        image_ = RandomBytes(8, 4096);
        std::string file = "QM-7150 Radio Program data v1.12";
        file.resize(kHeader, '\0');
        file.append(image_.begin(), image_.end());
        plan_ = scratch_.Write("plan.qmd", file);
    }

    RadioSim& StartRadio(const SimFaults& faults = {}) {
        // Each radio uses its own seed (100 for the first, 101 for the next, and so on), so it
        // starts unlike the plan and unlike the other radios.
        auto area = RandomBytes(100 + static_cast<unsigned>(radios_.size()), kRadioArea);
        std::copy(image_.begin() + kBandOffset, image_.begin() + kBandOffset + 4,
                  area.begin() + kBandOffset);
        radios_.push_back(std::make_unique<RadioSim>(faults, 0));
        RadioSim& radio = *radios_.back();
        std::string error;
        EXPECT_TRUE(radio.Open(&error)) << error;
        radio.SetMemory(area.data(), area.size());
        EXPECT_TRUE(radio.Start());
        return radio;
    }

    // Every radio started so far, or those from `first` to before `last`, as cables.
    std::vector<std::string> Args(std::vector<std::string> extra, std::size_t first = 0,
                                  std::size_t last = SIZE_MAX) const {
        std::vector<std::string> args = {plan_, "--log", Log(), "--backup-dir",
                                         scratch_.File("backups")};
        // Runs from `first` up to the smaller of `last` and the number of radios.
        for (std::size_t i = first; i < std::min(last, radios_.size()); ++i) {
            args.push_back("--device");
            args.push_back(radios_[i]->DevicePath());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    std::string Log() const { return scratch_.File("log.csv"); }
    // One newline per line; the first line is the header. For example, a header and four records
    // give 5 newlines and a result of 4.
    int LogLines() const { return CountOf(ScratchDir::Read(Log()), "\n") - 1; }
    std::vector<std::uint8_t> PlanArea() const {
        return {image_.begin(), image_.begin() + kRadioArea};
    }

    ScratchDir scratch_;
    std::vector<std::uint8_t> image_;
    std::string plan_;
    std::vector<std::unique_ptr<RadioSim>> radios_;
};

TEST_F(FleetCliTest, EnterStartsTheNextRoundAndQStops) {
    StartRadio();
    StartRadio();
    CliProcess cli(Args({"--no-backup", "--no-verify"}), scratch_.path());
    ASSERT_TRUE(cli.Started());
    ASSERT_TRUE(cli.AwaitLine("Round 1: 2 done, 0 failed")) << cli.Output() << cli.Errors();
    ASSERT_TRUE(cli.AwaitLine("press Enter for the next round")) << cli.Output();
    // After one round, every radio holds the first 992 bytes of the plan.
    for (auto& radio : radios_) EXPECT_EQ(radio->Memory(), PlanArea());
    cli.Send("\n");
    ASSERT_TRUE(cli.AwaitLine("Round 2: 2 done, 0 failed")) << cli.Output() << cli.Errors();
    cli.Send("q\n");
    EXPECT_EQ(cli.Finish(), 0) << cli.Output() << cli.Errors();
    EXPECT_EQ(CountOf(cli.Output(), "Round 3"), 0) << cli.Output();
    EXPECT_NE(cli.Output().find("Total: 4 done, 0 failed"), std::string::npos) << cli.Output();
    // Two radios over two rounds give four records.
    EXPECT_EQ(LogLines(), 4);
    // One line per change of a cable's state: writing, then done, in each round.
    EXPECT_EQ(CountOf(cli.Output(), radios_[0]->DevicePath() + ": writing"), 2) << cli.Output();
    EXPECT_EQ(CountOf(cli.Output(), radios_[0]->DevicePath() + ": done"), 2) << cli.Output();
}

TEST_F(FleetCliTest, ExitCodeOfTheLastRound) {
    SimFaults silent;
    silent.silent = true;
    SimFaults corrupt;
    corrupt.corruptWriteBlock = 11;
    const struct {
        const char* name;
        SimFaults faults;
        int exitCode;
        const char* says;
    } cases[] = {
        {"all done", {}, 0, "Round 1: 2 done, 0 failed"},
        {"no radio", silent, 3, "failed: no radio answered"},
        {"check differs", corrupt, 4, "failed: check found differences: Channel 5"},
    };
    // The cases run side by side, each with a good radio and one with the case's fault.
    std::vector<std::unique_ptr<CliProcess>> runs;
    // Each case starts its own pair of radios. Args with first set to two below the count gives
    // the run only that pair. Each run has its own scratch folder ("0", "1", "2") for standard
    // error and data, but all runs share one log.
    for (const auto& c : cases) {
        StartRadio();
        StartRadio(c.faults);
        // End of input right away: --rounds needs none.
        runs.push_back(
            std::make_unique<CliProcess>(Args({"--no-backup", "--rounds", "1"}, radios_.size() - 2),
                                         scratch_.File(std::to_string(runs.size()))));
        // With no input left, the run must end after its single round without waiting for an
        // answer.
        runs.back()->CloseInput();
    }
    // The good radio of case i is at index 2*i, because it was started before the faulty one.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        CliProcess& cli = *runs[i];
        EXPECT_EQ(cli.Finish(), c.exitCode) << c.name << "\n" << cli.Output() << cli.Errors();
        EXPECT_NE(cli.Output().find(c.says), std::string::npos) << c.name << "\n" << cli.Output();
        EXPECT_EQ(radios_[2 * i]->Memory(), PlanArea()) << c.name << ": the good radio";
    }
}

TEST_F(FleetCliTest, EndOfInputStopsAfterTheRound) {
    StartRadio();
    CliProcess cli(Args({"--no-backup", "--no-verify"}), scratch_.path());
    cli.CloseInput();
    EXPECT_EQ(cli.Finish(), 0) << cli.Output() << cli.Errors();
    EXPECT_EQ(CountOf(cli.Output(), "Round 1: 1 done"), 1) << cli.Output();
    EXPECT_EQ(CountOf(cli.Output(), "Round 2"), 0) << cli.Output();
}

TEST_F(FleetCliTest, CtrlCStopsAfterTheBlocksInFlight) {
    StartRadio();
    StartRadio();
    // Backup and check stay on, and three rounds are asked for. The interrupt must stop the run
    // within round 1.
    CliProcess cli(Args({"--rounds", "3"}), scratch_.path());
    ASSERT_TRUE(cli.AwaitLine(": writing")) << cli.Output() << cli.Errors();
    ASSERT_TRUE(cli.AwaitLine(": writing")) << cli.Output() << cli.Errors();
    // The radios tell nobody when a block arrives: look until each has some.
    const auto limit = Clock::now() + std::chrono::seconds(30);
    // poll with no descriptors serves as a 5 ms sleep. The loop waits until each radio has at
    // least 10 write frames, or 30 s have passed.
    while (Clock::now() < limit && (radios_[0]->CountEvents(SimEvent::WriteFrame) < 10 ||
                                    radios_[1]->CountEvents(SimEvent::WriteFrame) < 10))
        ::poll(nullptr, 0, 5);
    cli.Interrupt();
    EXPECT_EQ(cli.Finish(), 130) << cli.Output() << cli.Errors();
    // Every radio is reported, as written partly with its backup: none silently half-written.
    EXPECT_EQ(CountOf(cli.Output(), "failed: written partly: restore from the backup "), 2)
        << cli.Output();
    EXPECT_EQ(CountOf(cli.Output(), "Round 2"), 0) << cli.Output();
    EXPECT_EQ(CountOf(ScratchDir::Read(Log()), ",written-partly,"), 2);
    for (auto& radio : radios_) {
        // What the radio holds is whole blocks of the plan, then its old contents.
        const auto held = radio->Memory();
        const int frames = radio->CountEvents(SimEvent::WriteFrame);
        EXPECT_GT(frames, 0);
        // The check assumes each write frame stored the next 8 bytes of the plan, starting at the
        // first byte.
        EXPECT_TRUE(std::equal(held.begin(), held.begin() + frames * 8, image_.begin()));
        // The interrupt came before the whole area was written.
        EXPECT_NE(held, PlanArea());
    }
}

TEST_F(FleetCliTest, OnPlugProgramsACableWhenItsLinkAppears) {
    RadioSim& radio = StartRadio();
    const std::string links = scratch_.File("links");
    fs::create_directories(links);
    // There is no --device: the only cable is the one whose link appears in the watched folder.
    // --radios 1 ends the run after that radio.
    CliProcess cli({plan_, "--on-plug", "--watch", links, "--radios", "1", "--no-backup",
                    "--no-verify", "--log", Log()},
                   scratch_.path());
    ASSERT_TRUE(cli.AwaitLine("as it is plugged in")) << cli.Output() << cli.Errors();
    const auto plugged = Clock::now();
    // The link's name, radio-1, is what the output and the log call the cable.
    fs::create_symlink(radio.DevicePath(), links + "/radio-1");
    ASSERT_TRUE(cli.AwaitLine("radio-1: writing")) << cli.Output() << cli.Errors();
    EXPECT_EQ(cli.Finish(), 0) << cli.Output() << cli.Errors();
    EXPECT_EQ(radio.Memory(), PlanArea());
    EXPECT_NE(ScratchDir::Read(Log()).find(",radio-1,"), std::string::npos);
    // From the link to the first byte on the line: the settling second and little more.
    const auto events = radio.Events();
    ASSERT_FALSE(events.empty());
    // Measured from creating the link to the radio's first recorded event. It must be at least the
    // settling second and at most half a second more.
    const auto latency = events.front().when - plugged;
    EXPECT_GE(latency, std::chrono::milliseconds(1000));
    EXPECT_LE(latency, std::chrono::milliseconds(1500));
}

TEST_F(FleetCliTest, BadArgumentsAndFiles) {
    // The file is 4144 bytes (48 + 4096), the size of a valid plan, but its header is all 'x', so
    // it is rejected as bad data (65) rather than as missing (66).
    const std::string garbage = scratch_.Write("garbage.qmd", std::string(4144, 'x'));
    // The expected codes follow the sysexits convention: 64 for bad usage, 65 for bad data, 66 for
    // missing input, 73 for output that cannot be created. 1 means no cable was found.
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{}, 64},
        {{plan_, plan_}, 64},
        {{plan_, "--rounds", "0"}, 64},
        {{plan_, "--radios", "x"}, 64},
        {{plan_, "--device"}, 64},
        {{plan_, "--fast"}, 64},
        {{scratch_.File("missing.qmd")}, 66},
        {{garbage}, 65},
        // No cable at all (the machine's own serial devices are kept out).
        {{plan_, "--watch", scratch_.File("none"), "--log", Log()}, 1},
        {{plan_, "--log", scratch_.path()}, 73},
    };
    for (const auto& c : cases) {
        CliProcess cli(c.args, scratch_.path());
        // With input closed, a run that gets as far as a round ends instead of waiting for Enter.
        cli.CloseInput();
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(cli.Finish(), c.exitCode) << shown << "\n" << cli.Errors();
    }
}

}  // namespace

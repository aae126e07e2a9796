// radvex-cli read and write against the simulated radio, run as the user runs them: a round
// trip that must give back the same radio memory, the exit codes, and that a failed or
// interrupted read never touches the file it was to write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "link/BackupStore.h"
#include "sim/RadioSim.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kHeader = 48;
constexpr std::size_t kRadioArea = 0x3E0;

struct CliResult {
    int exitCode = -1;
    std::string errors;  // standard error
    std::string output;  // standard output, when asked for
};

// Runs the program directory's radvex-cli with `args`; sends SIGINT after `interruptAfterMs`
// when that is not negative, or once `interruptWhen` (asked every 10 ms while the program runs)
// says so. With `captureOutput`, standard output is kept too.
CliResult RunCli(const std::string& programDir, const std::vector<std::string>& args,
                 const std::string& scratch, int interruptAfterMs = -1, bool captureOutput = false,
                 int limitMs = 60000, const std::function<bool()>& interruptWhen = {}) {
    CliResult result;
    const std::string program = programDir + "/radvex-cli";
    if (!fs::exists(program)) {
        ADD_FAILURE() << program << " is missing: build the radvex-cli target";
        return result;
    }
    const std::string errFile = scratch + "/stderr.txt";
    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string outFile = scratch + "/stdout.txt";
    if (captureOutput)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The machine's own serial ports stay out of it: no number goes to them.
    const std::string noTtys = scratch + "/no-ttys";
    fs::create_directories(noTtys);
    // Nor do backups reach the user's own data folder.
    std::vector<std::string> envStrings = {"RADVEX_TTY_CLASS_DIR=" + noTtys,
                                           "XDG_DATA_HOME=" + scratch + "/data"};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("RADVEX_TTY_CLASS_DIR=", 0) != 0 &&
            std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0)
            envStrings.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    const auto start = Clock::now();
    bool interrupted = false;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        const bool interruptNow =
            (interruptAfterMs >= 0 && ms >= interruptAfterMs) || (interruptWhen && interruptWhen());
        if (!interrupted && interruptNow) {
            ::kill(pid, SIGINT);
            interrupted = true;
        }
        if (ms > limitMs) {
            ADD_FAILURE() << "radvex-cli did not end within " << limitMs << " ms";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.errors = ScratchDir::Read(errFile);
    if (captureOutput) {
        result.output = ScratchDir::Read(outFile);
        fs::remove(outFile);
    }
    return result;
}

std::vector<std::uint8_t> RandomArea(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> area(kRadioArea);
    for (auto& b : area) b = static_cast<std::uint8_t>(rng());
    return area;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    const std::string text = ScratchDir::Read(path);
    return {text.begin(), text.end()};
}

// The files of a folder, as full paths; none when it does not exist.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().string());
    return names;
}

class CliTransferTest : public ::testing::Test {
protected:
    // A simulated radio holding `area`, with the given faults.
    // byteMicroseconds 0: answers at once, so that the exchange's own pauses set the pace.
    RadioSim& StartRadio(const std::vector<std::uint8_t>& area, const SimFaults& faults = {},
                         int byteMicroseconds = 1042) {
        sims_.push_back(std::make_unique<RadioSim>(faults, byteMicroseconds));
        RadioSim& sim = *sims_.back();
        std::string error;
        EXPECT_TRUE(sim.Open(&error)) << error;
        sim.SetMemory(area.data(), area.size());
        EXPECT_TRUE(sim.Start());
        return sim;
    }

    // A program folder of our own: the built radvex-cli and language files, and a settings
    // file that the test may change.
    std::string ProgramDir(const std::string& settings) {
        const std::string dir = scratch_.File("program");
        fs::create_directories(dir);
        for (const char* name : {"radvex-cli", "english.lang"})
            fs::copy_file(std::string(RADVEX_BIN_DIR) + "/" + name, dir + "/" + name,
                          fs::copy_options::overwrite_existing);
        std::ofstream(dir + "/setting.ini") << settings;
        return dir;
    }

    CliResult Cli(const std::vector<std::string>& args, int interruptAfterMs = -1,
                  bool captureOutput = false, int limitMs = 60000,
                  const std::function<bool()>& interruptWhen = {}) {
        return RunCli(RADVEX_BIN_DIR, args, scratch_.path(), interruptAfterMs, captureOutput,
                      limitMs, interruptWhen);
    }

    // A data file whose radio area is `area`.
    std::string DataFile(const std::string& name, const std::vector<std::uint8_t>& area) {
        std::string content = "QM-7150 Radio Program data v1.12" + std::string(16, '\0');
        content += std::string(area.begin(), area.end()) + std::string(4096 - kRadioArea, '\xFF');
        return scratch_.Write(name, content);
    }

    std::vector<std::string> Backups() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(scratch_.File("data/radvex/backups"), ec))
            names.push_back(e.path().string());
        return names;
    }

    ScratchDir scratch_;
    std::vector<std::unique_ptr<RadioSim>> sims_;
};

TEST_F(CliTransferTest, ReadThenWriteGivesBackTheSameRadioMemory) {
    const auto original = RandomArea(11);
    RadioSim& source = StartRadio(original);
    const std::string file = scratch_.File("radio.qmd");

    const CliResult read = Cli({"read", "--device", source.DevicePath(), file});
    ASSERT_EQ(read.exitCode, 0) << read.errors;
    EXPECT_NE(read.errors.find("Reading from the radio... 100%"), std::string::npos)
        << read.errors;
    const auto bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), kHeader + 4096);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), "QM-7150 Radio Program data v1.12");
    EXPECT_TRUE(std::equal(original.begin(), original.end(), bytes.begin() + kHeader));

    const std::vector<std::uint8_t> blank(kRadioArea, 0xFF);
    RadioSim& target = StartRadio(blank);
    // The plain write; the backup and the check around it are tested on their own.
    const CliResult write =
        Cli({"write", "--no-backup", "--no-verify", "--device", target.DevicePath(), file});
    ASSERT_EQ(write.exitCode, 0) << write.errors;
    EXPECT_EQ(target.Memory(), original);
    EXPECT_EQ(FileBytes(file), bytes) << "writing must not change the file";
}

TEST_F(CliTransferTest, BadArgumentsAndFilesGiveTheirExitCodes) {
    const std::string file = scratch_.File("radio.qmd");
    const std::string missing = scratch_.File("missing.qmd");
    const std::string garbage = scratch_.Write("garbage.qmd", std::string(4144, 'x'));
    const std::string shortFile =
        scratch_.Write("short.qmd", std::string("QM-7150 Radio Program data v1.12") +
                                        std::string(200, '\0'));
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"read"}, 64},
        {{"write"}, 64},
        {{"read", "--port", "0", file}, 64},
        {{"read", "--port", "256", file}, 64},
        {{"read", "--port", "3x", file}, 64},
        {{"read", "--port", "3", "--device", "/dev/null", file}, 64},
        {{"read", "--device"}, 64},
        {{"read", file, file}, 64},
        {{"read", "--fast", file}, 64},
        {{"read", "--device", "/dev/null", "/dev/null"}, 64},
        {{"write", "--device", "/dev/null", "/dev/null"}, 64},
        {{"write", "--device", "/dev/null", missing}, 66},
        {{"write", "--device", "/dev/null", scratch_.path()}, 66},
        {{"write", "--device", "/dev/null", garbage}, 65},
        {{"write", "--device", "/dev/null", shortFile}, 65},
        {{"read", "--device", "/dev/null", scratch_.File("no/such/folder/radio.qmd")}, 73},
        {{"read", "--device", "/dev/null", scratch_.path()}, 73},
        {{"read", "--device", scratch_.File("no-such-device"), file}, 1},
    };
    for (const auto& c : cases) {
        const CliResult r = Cli(c.args);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.exitCode, c.exitCode) << joined << "\n" << r.errors;
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(CliTransferTest, PortThatCannotOpenIsExplained) {
    const CliResult r = Cli({"read", "--device", scratch_.File("ttyGONE"), scratch_.File("a.qmd")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find("The radio does not answer"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("no such device"), std::string::npos) << r.errors;
}

TEST_F(CliTransferTest, FailedOrInterruptedReadLeavesTheFileAlone) {
    const std::string file = scratch_.Write("radio.qmd", "the user's old file");
    SimFaults silent;
    silent.silent = true;
    SimFaults shortIdentification;
    shortIdentification.identificationSize = 5;
    SimFaults shortBlock;
    shortBlock.shortReadAtBlock = 2;
    const struct {
        const char* what;
        SimFaults faults;
        int interruptAfterMs;
        int exitCode;
        const char* message;
    } cases[] = {
        {"silent radio", silent, -1, 1, "The radio does not answer"},
        {"short identification", shortIdentification, -1, 2, "did not identify itself"},
        {"failing block", shortBlock, -1, 3, "Read failed"},
        {"Ctrl+C", {}, 1500, 130, "interrupted"},
    };
    for (const auto& c : cases) {
        RadioSim& sim = StartRadio(RandomArea(5), c.faults);
        const auto start = Clock::now();
        const CliResult r = Cli({"read", "--device", sim.DevicePath(), file}, c.interruptAfterMs);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << "\n" << r.errors;
        EXPECT_EQ(r.errors.find("press OK"), std::string::npos) << "no OK in a terminal\n"
                                                                << r.errors;
        EXPECT_EQ(ScratchDir::Read(file), "the user's old file") << c.what;
        if (c.interruptAfterMs >= 0) {
            EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(c.interruptAfterMs + 2000))
                << "Ctrl+C must end the run promptly";
        }
    }
    // Nothing was left beside it either.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch_.path())) ++entries;
    EXPECT_EQ(entries, 3u) << "radio.qmd, stderr.txt and no-ttys only";
}

TEST_F(CliTransferTest, WithoutAPortOptionTheSettingsAndTheSearchDecide) {
    // The radio identifies itself badly, so each run ends right after it was found.
    SimFaults faults;
    faults.identificationSize = 5;
    RadioSim& sim = StartRadio(RandomArea(1), faults);
    const std::string file = scratch_.File("radio.qmd");
    const struct {
        const char* what;
        std::string settings;
        std::vector<std::string> extra;
        int exitCode;
        const char* message;
    } cases[] = {
        {"configured port", "[setup]\ncom=2\nsearchcom=0\n[ports]\nCOM2=" + sim.DevicePath() + "\n",
         {}, 2, "did not identify itself"},
        {"search finds it", "[setup]\ncom=1\nsearchcom=1\n[ports]\nCOM2=" + sim.DevicePath() + "\n",
         {}, 2, "Searching for the radio.. COM2"},
        {"search forbidden", "[setup]\ncom=1\nsearchcom=1\n[ports]\nCOM2=" + sim.DevicePath() + "\n",
         {"--no-search"}, 1, "COM1: no serial device has this number"},
        {"port named", "[setup]\ncom=1\nsearchcom=1\n[ports]\nCOM2=" + sim.DevicePath() + "\n",
         {"--port", "2"}, 2, "did not identify itself"},
    };
    for (const auto& c : cases) {
        const std::string dir = ProgramDir(c.settings);
        std::vector<std::string> args = {"read"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back(file);
        const CliResult r = RunCli(dir, args, scratch_.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << "\n" << r.errors;
        EXPECT_FALSE(fs::exists(file)) << c.what;
    }
}

// The write as a user gets it: a backup of the radio first, the read-back after. A radio that
// stores one byte wrong is caught, named in the user's terms, and the exit code says so.
TEST_F(CliTransferTest, WriteBacksUpFirstAndTheReadBackNamesWhatTheRadioGotWrong) {
    const auto old = RandomArea(21);
    SimFaults faults;
    faults.corruptWriteBlock = 11;  // channel 5: bytes 0x50-0x57
    faults.corruptWriteByte = 5;    // its transmit frequency
    RadioSim& radio = StartRadio(old, faults, 0);
    const auto area = RandomArea(22);
    std::string content = "QM-7150 Radio Program data v1.12" + std::string(16, '\0');
    content += std::string(area.begin(), area.end()) + std::string(4096 - kRadioArea, '\xFF');
    const std::string file = scratch_.Write("new.qmd", content);

    // Three whole sessions with the radio: a loaded machine stretches each.
    const CliResult write =
        Cli({"write", "--device", radio.DevicePath(), file}, -1, true, 180000);
    EXPECT_EQ(write.exitCode, 4) << write.errors;
    EXPECT_EQ(write.output, "Channel 5: TX Freq\n");
    EXPECT_NE(write.errors.find("does not hold what was written"), std::string::npos)
        << write.errors;
    EXPECT_NE(write.errors.find("Backing up the radio... 100%"), std::string::npos) << write.errors;
    EXPECT_NE(write.errors.find("Checking the radio... 100%"), std::string::npos) << write.errors;

    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(write.errors.find(backups[0]), std::string::npos) << "the backup is named";
    const auto saved = FileBytes(backups[0]);
    ASSERT_EQ(saved.size(), kHeader + 4096);
    EXPECT_TRUE(std::equal(old.begin(), old.end(), saved.begin() + kHeader))
        << "the backup is not what the radio held";

    // verify reads the radio without writing and finds the same difference.
    const int framesBefore = radio.CountEvents(SimEvent::WriteFrame);
    const CliResult verify = Cli({"verify", "--device", radio.DevicePath(), file}, -1, true);
    EXPECT_EQ(verify.exitCode, 4) << verify.errors;
    EXPECT_EQ(verify.output, "Channel 5: TX Freq\n");
    EXPECT_EQ(radio.CountEvents(SimEvent::WriteFrame), framesBefore);
}

TEST_F(CliTransferTest, NoBackupAndNoVerifyWriteOnceAndVerifyFindsTheRadioEqual) {
    SimFaults faults;
    RadioSim& radio = StartRadio(RandomArea(31), faults, 0);
    const auto area = RandomArea(32);
    std::string content = "QM-7150 Radio Program data v1.12" + std::string(16, '\0');
    content += std::string(area.begin(), area.end()) + std::string(4096 - kRadioArea, '\xFF');
    const std::string file = scratch_.Write("new.qmd", content);

    const CliResult write =
        Cli({"write", "--no-backup", "--no-verify", "--device", radio.DevicePath(), file});
    EXPECT_EQ(write.exitCode, 0) << write.errors;
    EXPECT_EQ(radio.CountEvents(SimEvent::Identify), 1) << "one session only";
    EXPECT_TRUE(Backups().empty());
    EXPECT_EQ(radio.Memory(), area);

    const CliResult verify = Cli({"verify", "--device", radio.DevicePath(), file}, -1, true);
    EXPECT_EQ(verify.exitCode, 0) << verify.errors;
    EXPECT_EQ(verify.output, "");
    EXPECT_NE(verify.errors.find("The radio holds what the file holds"), std::string::npos)
        << verify.errors;
}

TEST_F(CliTransferTest, AFailedBackupLeavesTheRadioUntouched) {
    const auto old = RandomArea(41);
    SimFaults faults;
    faults.shortReadAtBlock = 3;
    RadioSim& radio = StartRadio(old, faults);
    const auto area = RandomArea(42);
    std::string content = "QM-7150 Radio Program data v1.12" + std::string(16, '\0');
    content += std::string(area.begin(), area.end()) + std::string(4096 - kRadioArea, '\xFF');
    const std::string file = scratch_.Write("new.qmd", content);
    const std::string backupDir = scratch_.File("my backups");

    const CliResult write =
        Cli({"write", "--backup-dir", backupDir, "--device", radio.DevicePath(), file});
    EXPECT_EQ(write.exitCode, 3) << write.errors;
    EXPECT_NE(write.errors.find("Read failed"), std::string::npos) << write.errors;
    EXPECT_NE(write.errors.find("nothing was written"), std::string::npos) << write.errors;
    EXPECT_EQ(radio.CountEvents(SimEvent::WriteFrame), 0);
    EXPECT_EQ(radio.Memory(), old);
    EXPECT_FALSE(fs::exists(backupDir) && !fs::is_empty(backupDir));
}

// Ctrl+C in the middle of the write: the radio holds part of the new data, and the message
// names the backup that puts the old content back, or says there is none.
TEST_F(CliTransferTest, CtrlCDuringAWriteSaysTheRadioHoldsPartOfTheNewDataAndNamesTheBackup) {
    for (const bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with a backup" : "without a backup");
        const auto old = RandomArea(51);
        RadioSim& radio = StartRadio(old, {}, 0);
        const auto area = RandomArea(52);
        const std::string file = DataFile("new.qmd", area);
        const std::string backupDir = scratch_.File(backup ? "kept" : "unused");

        // Well under way, and far from done.
        std::vector<std::string> args = {"write",    "--backup-dir",     backupDir,
                                         "--device", radio.DevicePath(), file};
        if (!backup) args.insert(args.begin() + 1, "--no-backup");
        const CliResult write = Cli(args, -1, false, 60000,
                                    [&] { return radio.CountEvents(SimEvent::WriteFrame) >= 10; });
        EXPECT_EQ(write.exitCode, 130) << write.errors;
        EXPECT_NE(write.errors.find("part of the new data"), std::string::npos) << write.errors;
        const auto held = radio.Memory();
        EXPECT_TRUE(std::equal(area.begin(), area.begin() + 8, held.begin())) << "block 1 is new";
        EXPECT_TRUE(std::equal(old.end() - 8, old.end(), held.end() - 8))
            << "the last block is old";
        if (backup) {
            const auto kept = ListFolder(backupDir);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_NE(write.errors.find("To put back what it held before, write this backup to "
                                        "it:\n" +
                                        kept[0] + "\n"),
                      std::string::npos)
                << write.errors;
            EXPECT_TRUE(std::equal(old.begin(), old.end(), FileBytes(kept[0]).begin() + kHeader));
        } else {
            EXPECT_NE(write.errors.find("No backup was made before this write"), std::string::npos)
                << write.errors;
            EXPECT_FALSE(fs::exists(backupDir));
        }
    }
}

// A block the radio refuses, or a line that drops, in the middle of the write: the radio is
// half-programmed, and the command line says so in its own words (there is no OK to press in a
// terminal) and names the backup that restores the radio, or says there is none.
TEST_F(CliTransferTest, AWriteThatFailsPartwaySaysTheRadioIsHalfProgrammedAndNamesTheBackup) {
    SimFaults refused;
    refused.refuseWriteAtBlock = 20;
    SimFaults dropped;
    dropped.hangUpAfterBlock = 19;
    const struct {
        const char* name;
        SimFaults faults;
        bool backup;
    } cases[] = {
        {"block 20 refused, with a backup", refused, true},
        {"line dropped after block 19, without a backup", dropped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto old = RandomArea(61);
        RadioSim& radio = StartRadio(old, c.faults, 0);
        const auto area = RandomArea(62);
        const std::string file = DataFile("new.qmd", area);
        const std::string backupDir = scratch_.File(c.backup ? "kept" : "unused");
        std::vector<std::string> args = {"write",    "--backup-dir",     backupDir,
                                         "--device", radio.DevicePath(), file};
        if (!c.backup) args.insert(args.begin() + 1, "--no-backup");

        const CliResult write = Cli(args);

        EXPECT_EQ(write.exitCode, 3) << write.errors;
        EXPECT_NE(write.errors.find("Write failed: a block could not be written."),
                  std::string::npos)
            << write.errors;
        EXPECT_NE(write.errors.find("The write failed partway: the radio may now hold part of "
                                    "the new data and part of its old data"),
                  std::string::npos)
            << write.errors;
        EXPECT_EQ(write.errors.find("press OK"), std::string::npos) << write.errors;
        if (c.backup) {
            const auto kept = ListFolder(backupDir);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_NE(write.errors.find("write this backup to it:\n" + kept[0] + "\n"),
                      std::string::npos)
                << write.errors;
            EXPECT_TRUE(std::equal(old.begin(), old.end(), FileBytes(kept[0]).begin() + kHeader))
                << "the backup named does not hold what the radio held";
        } else {
            EXPECT_NE(write.errors.find("No backup was made before this write"), std::string::npos)
                << write.errors;
        }
        // Blocks 1-19 new, 20 on old.
        const auto held = radio.Memory();
        EXPECT_TRUE(std::equal(area.begin(), area.begin() + 19 * 8, held.begin()));
        EXPECT_TRUE(std::equal(old.begin() + 19 * 8, old.end(), held.begin() + 19 * 8));
        radio.Stop();
    }
}

// 100 backups whose names lie in the future, made long ago (a clock set wrong and corrected,
// or a folder copied from a machine in another time zone): the backup of this write is kept,
// and the one pruned is the one made first.
TEST_F(CliTransferTest, AWriteKeepsItsOwnBackupWhateverTimesTheOtherBackupsNamesSay) {
    const std::string backupDir = scratch_.File("backups");
    fs::create_directories(backupDir);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 100; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2031-05-01_10-%02d-%02d.qmd", i / 60, i % 60);
        const std::string path = backupDir + "/" + name;
        std::ofstream(path) << "an older backup";
        // Made in the opposite order of their names: the latest name was made first.
        fs::last_write_time(path, now - std::chrono::hours(48) - std::chrono::minutes(i));
    }
    const auto old = RandomArea(71);
    RadioSim& radio = StartRadio(old, {}, 0);
    const auto area = RandomArea(72);
    const std::string file = DataFile("new.qmd", area);

    const CliResult write = Cli(
        {"write", "--no-verify", "--backup-dir", backupDir, "--device", radio.DevicePath(), file});

    ASSERT_EQ(write.exitCode, 0) << write.errors;
    const std::string saved = "Backup saved: " + backupDir + "/";
    const auto at = write.errors.find(saved);
    ASSERT_NE(at, std::string::npos) << write.errors;
    const std::string path =
        backupDir + "/" +
        write.errors.substr(at + saved.size(), write.errors.find('\n', at) - at - saved.size());
    ASSERT_TRUE(fs::exists(path)) << path << " was pruned right after it was saved";
    EXPECT_TRUE(std::equal(old.begin(), old.end(), FileBytes(path).begin() + kHeader));
    EXPECT_EQ(ListFolder(backupDir).size(), 100u);
    EXPECT_FALSE(fs::exists(backupDir + "/2031-05-01_10-01-39.qmd")) << "made first, kept";
    EXPECT_TRUE(fs::exists(backupDir + "/2031-05-01_10-00-00.qmd"));
    EXPECT_EQ(radio.Memory(), area);
}

// Another program removes the backup while the write connects: the write does not begin, and
// the radio keeps what it held.
TEST_F(CliTransferTest, AWriteGoesAheadOnlyWhileItsBackupIsThere) {
    const auto old = RandomArea(81);
    // The write's session takes its time to connect (six ignored connect requests, a second),
    // so the backup is gone well before the first block is due.
    SimFaults faults;
    faults.faultsFromSession = 2;
    faults.ackConnectFrom = 8;
    RadioSim& radio = StartRadio(old, faults, 0);
    const std::string file = DataFile("new.qmd", RandomArea(82));
    const std::string backupDir = scratch_.File("backups");
    std::string removed;
    int framesAtRemoval = -1;

    const CliResult write =
        Cli({"write", "--backup-dir", backupDir, "--device", radio.DevicePath(), file}, -1, false,
            60000, [&] {
                if (!removed.empty()) return false;
                // Only a backup by its name: not the temporary file it is
                // written into first.
                const auto files = ListBackups(backupDir);
                if (files.empty()) return false;
                framesAtRemoval = radio.CountEvents(SimEvent::WriteFrame);
                removed = files[0];
                fs::remove(removed);
                return false;
            });

    ASSERT_FALSE(removed.empty()) << write.errors;
    ASSERT_EQ(framesAtRemoval, 0) << "the test removed the backup too late";
    EXPECT_EQ(write.exitCode, 73) << write.errors;
    EXPECT_NE(write.errors.find("was removed or changed before the write began, so nothing was "
                                "written: the radio is untouched.\n" +
                                removed),
              std::string::npos)
        << write.errors;
    EXPECT_EQ(radio.CountEvents(SimEvent::WriteFrame), 0);
    EXPECT_EQ(radio.Memory(), old);
}

// A backups folder that cannot take the backup is found before the port is opened: the device
// named does not even exist, and the exit is the backup's (73), not the port's (1).
TEST_F(CliTransferTest, ABackupsFolderThatTakesNoFilesIsFoundBeforeThePortIsOpened) {
    const std::string file = DataFile("new.qmd", RandomArea(91));
    const std::string aFile = scratch_.Write("a-file", "not a folder");
    fs::create_directories(scratch_.File("read-only"));
    ::chmod(scratch_.File("read-only").c_str(), 0555);
    const struct {
        const char* name;
        std::string backupDir;  // empty: the default folder under XDG_DATA_HOME
        std::string shown;      // the folder the message names
        bool skip;
    } cases[] = {
        {"a file in its place", aFile, aFile, false},
        {"cannot be made", aFile + "/backups", aFile + "/backups", false},
        {"the default folder cannot be made", "", scratch_.File("data/radvex/backups"), false},
        {"a folder that takes no files", "/proc", "/proc", false},
        // Mode bits do not stop root, nor does the write then; /proc stands in for it above.
        {"read-only", scratch_.File("read-only"), scratch_.File("read-only"), ::geteuid() == 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skip) continue;
        if (c.backupDir.empty()) scratch_.Write("data", "XDG_DATA_HOME is a file");
        std::vector<std::string> args = {"write", "--device", scratch_.File("ttyGONE"), file};
        if (!c.backupDir.empty()) args.insert(args.begin() + 1, {"--backup-dir", c.backupDir});

        const CliResult write = Cli(args);

        EXPECT_EQ(write.exitCode, 73) << write.errors;
        EXPECT_NE(write.errors.find("The backup could not be saved, so nothing was written: the "
                                    "radio is untouched.\n(" +
                                    c.shown + ": "),
                  std::string::npos)
            << write.errors;
        if (c.backupDir.empty()) fs::remove(scratch_.File("data"));
    }
    ::chmod(scratch_.File("read-only").c_str(), 0755);
}

}  // namespace

namespace {

// A FIFO named as a read's output is written into and stays a FIFO (the same code writes into
// /dev/null); a data file handed over through a pipe, which has no size on disk, is written
// to the radio like any other.
TEST_F(CliTransferTest, ReadIntoAFifoAndWriteFromAPipe) {
    const auto original = RandomArea(41);
    RadioSim& source = StartRadio(original);
    const std::string fifo = scratch_.File("radio.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const CliResult read = Cli({"read", "--device", source.DevicePath(), fifo});
    std::string received(8192, '\0');
    const ssize_t got = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_EQ(read.exitCode, 0) << read.errors;
    EXPECT_TRUE(fs::is_fifo(fifo));
    ASSERT_EQ(got, static_cast<ssize_t>(kHeader + 4096));
    received.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(std::vector<std::uint8_t>(received.begin() + kHeader,
                                        received.begin() + kHeader + kRadioArea),
              original);

    // The pipe holds the whole file before the program starts; the program inherits its end.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], received.data(), received.size()),
              static_cast<ssize_t>(received.size()));
    ::close(fds[1]);
    const std::vector<std::uint8_t> blank(kRadioArea, 0xFF);
    RadioSim& target = StartRadio(blank);
    // The plain write: what is checked here is the data file that came through a pipe.
    const CliResult write = Cli({"write", "--no-backup", "--no-verify", "--device",
                                 target.DevicePath(), "/dev/fd/" + std::to_string(fds[0])});
    ::close(fds[0]);
    ASSERT_EQ(write.exitCode, 0) << write.errors;
    EXPECT_EQ(target.Memory(), original);
}

}  // namespace

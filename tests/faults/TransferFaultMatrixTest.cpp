// Every way a radio can fail a transfer, one test each, for reading and for writing: a silent
// radio, a late connect acknowledgement, identifications of every length, a block that fails at
// the start, middle or end of the memory, a radio that hangs up there, and answers that come
// just inside and just outside each of the exchange's waits.
//
// Each cell runs the transfer dialog of the real application against a simulated radio paced
// like a 9600-baud line, and for failing reads also `radvex-cli read` against a second radio
// with the same fault, side by side. It checks the final status, what a failure left behind (document,
// data file, radio) and how long the run took: every cell has a duration that follows from the
// exchange's pauses and waits, and a run that goes on well beyond it fails instead of hanging.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/BackupStore.h"
#include "link/DialogFixture.h"

extern char** environ;

namespace {

using namespace dlgtest;
namespace fs = std::filesystem;

// The exchange's own pauses and waits, in milliseconds.
constexpr int kPrepare = 100;            // after opening the port
constexpr int kConnectSend = 8 * 16;     // the connect request, a pause before each byte
constexpr int kShortWait = 50;           // connect acknowledgement, byte after an acknowledgement
constexpr int kLongWait = 500;           // identification, read reply, write acknowledgement
constexpr int kBlockPause = 1 + 50;      // before a block frame, then before its answer
constexpr int kClosingPause = 1000;      // after the last write block
constexpr int kBlocks = 124;
constexpr int kMiddle = 62;

// What one block costs at least besides its pauses. The answer is on the wire during the
// pause; a read adds the PC's acknowledgement and the radio's byte after it (1.04 ms a byte).
constexpr int kReadBlockMin = kBlockPause + 2;
constexpr int kWriteBlockMin = kBlockPause;
// A block attempt that gets no complete answer waits the long wait out.
constexpr int kTimedOutAttempt = kBlockPause + kLongWait;

// Latencies of the radio's answers, counted from the moment the request is fully received;
// the answer's own wire time (1.04 ms a byte) comes on top. "In time" leaves a margin of some
// 30 ms before a 50 ms wait ends, which the wait itself allows no more than, and some 200 ms
// before a 500 ms wait ends: under AddressSanitizer, with other transfers beside it, the
// simulator's thread was seen to wake more than 170 ms late. "Late" misses its wait by 50 ms or
// more, so that a reader woken late does not find the answer there after all.
constexpr int kConnectAckInTime = 20;    // 50 ms wait
constexpr int kConnectAckLate = 100;
constexpr int kIdentInTime = 300;        // 500 ms wait, 8 bytes
constexpr int kIdentLate = 700;
constexpr int kAckByteInTime = 20;       // 50 ms wait, ignored either way
constexpr int kAckByteLate = 100;
constexpr int kBlockInTime = 300;        // 50 ms pause + 500 ms wait, 12 bytes or 1
constexpr int kBlockLate = 650;
constexpr int kBlockFarTooLate = 2000;   // beyond all three attempts

// What a run takes beyond its pauses and waits: a few milliseconds a block for the line, the
// framing checks and the acknowledgement, plus the dialog's start and its 20 ms polling.
constexpr int kSlackPerBlock = 40;
constexpr int kSlackPerRun = 1500;
// The sanitizers slow every thread; the slack grows with them, the waits do not.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlackScale = 2;
#else
constexpr int kSlackScale = kTimeScale;
#endif

enum Direction { Read, Write };

enum class Ends {
    PortError,    // XS_PORT_ERROR: message, dialog closes
    TypeError,    // XS_TYPE_ERROR: message, dialog closes
    BlockFailed,  // XS_READ_FAILED / XS_WRITE_FAILED: dialog stays open
    Done,         // XS_READ_DONE / XS_WRITE_DONE
};

struct Cell {
    const char* name;
    Direction direction;
    SimFaults faults;
    Ends ends;
    // The block that fails (BlockFailed), or the block whose answer is timed (0: none).
    int block = 0;
    // How often the radio must have seen the connect request: at least, or exactly where the
    // count is what the cell is about. A machine that stalls the radio's thread beyond a 50 ms
    // wait costs an extra request in any cell.
    int connectRequests = 1;
    bool connectRequestsExact = false;
    // How often that block must have been asked for (0: not checked; negative: at least -n).
    int blockFrames = 0;
    // The least time the run can take by the exchange's pauses and waits, and how many blocks
    // it moves (each may add a little).
    int minMs = 0;
    int blocksMoved = 0;
    // A failed write may or may not have stored the failing block itself (the radio stored it
    // but its acknowledgement came too late).
    bool failingBlockMayBeNew = false;
};

// gtest names the cell when a test fails.
void PrintTo(const Cell& c, std::ostream* os) {
    *os << (c.direction == Read ? "read: " : "write: ") << c.name;
}

int FinalStatus(const Cell& c) {
    const bool read = c.direction == Read;
    switch (c.ends) {
        case Ends::PortError: return XS_PORT_ERROR;
        case Ends::TypeError: return XS_TYPE_ERROR;
        case Ends::BlockFailed: return read ? XS_READ_FAILED : XS_WRITE_FAILED;
        case Ends::Done: return read ? XS_READ_DONE : XS_WRITE_DONE;
    }
    return -1;
}

// The least time of a run that connects after `failedConnects` unanswered requests, then
// identifies (taking identMs for it) and moves `blocks` blocks; the rest is added by the cells.
int Through(int failedConnects, int identMs, int blocks, Direction d) {
    return kPrepare + (failedConnects + 1) * kConnectSend + failedConnects * kShortWait + 1 +
           identMs + 1 + blocks * (d == Read ? kReadBlockMin : kWriteBlockMin);
}

int Finished(Direction d) { return d == Write ? kClosingPause : 0; }

SimFaults Faults(const std::function<void(SimFaults&)>& set) {
    SimFaults f;
    set(f);
    return f;
}

// The cells that read and write alike; `d` picks the direction.
std::vector<Cell> CellsFor(Direction d) {
    const int done = Through(0, 0, kBlocks, d) + Finished(d);
    const int noConnect = kPrepare + 10 * (kConnectSend + kShortWait);
    // A failing block: the blocks before it, then three attempts that each wait for nothing
    // (timedOut) or fail at once.
    auto failingAt = [&](int n, bool timedOut) {
        return Through(0, 0, n - 1, d) + 3 * (timedOut ? kTimedOutAttempt : kBlockPause);
    };
    std::vector<Cell> cells = {
        {"SilentRadio", d, Faults([](SimFaults& f) { f.silent = true; }), Ends::PortError, 0, 10,
         true, 0, noConnect, 0},
        {"AckOnTenthConnect", d, Faults([](SimFaults& f) { f.ackConnectFrom = 10; }), Ends::Done,
         0, 10, true, 0, Through(9, 0, kBlocks, d) + Finished(d), kBlocks},
        {"AckOnEleventhConnect", d, Faults([](SimFaults& f) { f.ackConnectFrom = 11; }),
         Ends::PortError, 0, 10, true, 0, noConnect, 0},
        {"NoIdentification", d, Faults([](SimFaults& f) { f.identificationSize = 0; }),
         Ends::PortError, 0, 1, false, 0, Through(0, kLongWait, 0, d), 0},
        {"IdentificationOf5Bytes", d, Faults([](SimFaults& f) { f.identificationSize = 5; }),
         Ends::TypeError, 0, 1, false, 0, Through(0, kLongWait, 0, d), 0},
        // Content is not judged: bytes that look like protocol answers are fine too.
        {"IdentificationOf8ArbitraryBytes", d,
         Faults([](SimFaults& f) { f.identification = {0x15, 0x06, 0x02, 0x00, 0xFF, 0x52, 0x57, 0x06}; }),
         Ends::Done, 0, 1, false, 0, done, kBlocks},
    };

    // A block that fails in all three attempts: a short reply (read) or a refusal (write).
    for (int n : {1, kMiddle, kBlocks}) {
        Cell c{nullptr, d, {}, Ends::BlockFailed, n, 1, false, 3, 0, n};
        if (d == Read) {
            c.faults.shortReadAtBlock = n;
            c.minMs = failingAt(n, true);
        } else {
            c.faults.refuseWriteAtBlock = n;
            c.minMs = failingAt(n, false);
        }
        c.name = n == 1 ? (d == Read ? "ShortReplyAtFirstBlock" : "RefusalAtFirstBlock")
                 : n == kMiddle ? (d == Read ? "ShortReplyAtMiddleBlock" : "RefusalAtMiddleBlock")
                                : (d == Read ? "ShortReplyAtLastBlock" : "RefusalAtLastBlock");
        cells.push_back(c);
    }
    // The radio goes off the line when the block is asked for; the port reports the hang-up
    // at once, so the three attempts cost only their pauses.
    for (int n : {1, kMiddle, kBlocks}) {
        Cell c{nullptr, d, {}, Ends::BlockFailed, n, 1, false, 1, failingAt(n, false), n};
        c.faults.hangUpAtBlock = n;
        c.name = n == 1 ? "HangUpAtFirstBlock" : n == kMiddle ? "HangUpAtMiddleBlock" : "HangUpAtLastBlock";
        cells.push_back(c);
    }

    // Latency just inside and just outside each wait.
    //
    // Connect acknowledgement. A late 0x06 makes the first attempt give up, then arrives while
    // the next request is on its way, after the drain that begins each attempt, and is taken as
    // that attempt's answer, as the exchange prescribes: the radio is connected at the second
    // request, and the extra 0x06 and identification that follow must not disturb the
    // identification or the blocks.
    cells.push_back({"ConnectAckJustInTime", d,
                     Faults([](SimFaults& f) { f.connectAckLatencyMs = kConnectAckInTime; }),
                     Ends::Done, 0, 1, true, 0, done + kConnectAckInTime, kBlocks});
    cells.push_back({"ConnectAckTooLate", d,
                     Faults([](SimFaults& f) { f.connectAckLatencyMs = kConnectAckLate; }),
                     Ends::Done, 0, 2, false, 0, Through(1, 0, kBlocks, d) + Finished(d), kBlocks});
    // Identification: late, not one byte of it has come when the wait ends.
    cells.push_back({"IdentificationJustInTime", d,
                     Faults([](SimFaults& f) { f.identificationLatencyMs = kIdentInTime; }),
                     Ends::Done, 0, 1, false, 0, Through(0, kIdentInTime, kBlocks, d) + Finished(d),
                     kBlocks});
    cells.push_back({"IdentificationTooLate", d,
                     Faults([](SimFaults& f) { f.identificationLatencyMs = kIdentLate; }),
                     Ends::PortError, 0, 1, false, 0, Through(0, kLongWait, 0, d), 0});
    // The byte after the PC's acknowledgement, 50 ms, is ignored whether it comes or not; when
    // it comes late it must not be taken for part of the next answer.
    for (int n : {0, kMiddle}) {
        for (int latency : {kAckByteInTime, kAckByteLate}) {
            if (n == 0 && latency == kAckByteInTime) continue;
            Cell c{nullptr, d, {}, Ends::Done, 0, 1, false, 0, done, kBlocks};
            c.faults.lateAckByteBlock = n;
            c.faults.lateAckByteMs = latency;
            c.name = n == 0 ? "ByteAfterIdentificationAckTooLate"
                     : latency == kAckByteInTime ? "ByteAfterMiddleBlockAckJustInTime"
                                     : "ByteAfterMiddleBlockAckTooLate";
            if (d == Write && n == kMiddle) continue;  // a write sends no acknowledgement per block
            cells.push_back(c);
        }
    }
    // The block answer. When every answer of the block is late, the first attempt gives up
    // and the second takes the first attempt's answer, which carries the same block; the
    // answers that follow come out of turn and must not shift the blocks after it. Far too
    // late, no answer comes within any of the three attempts.
    {
        Cell c{d == Read ? "MiddleReplyJustInTime" : "MiddleAckJustInTime", d, {}, Ends::Done,
               kMiddle, 1, false, 1, done + kBlockInTime - kShortWait, kBlocks};
        c.faults.blockLatencyAtBlock = kMiddle;
        c.faults.blockLatencyMs = kBlockInTime;
        cells.push_back(c);
    }
    {
        Cell c{d == Read ? "MiddleReplyTooLate" : "MiddleAckTooLate", d, {}, Ends::Done, kMiddle,
               1, false, -2, done + kTimedOutAttempt, kBlocks};
        c.faults.blockLatencyAtBlock = kMiddle;
        c.faults.blockLatencyMs = kBlockLate;
        cells.push_back(c);
    }
    {
        Cell c{d == Read ? "FirstReplyFarTooLate" : "FirstAckFarTooLate", d, {}, Ends::BlockFailed,
               1, 1, false, 3, failingAt(1, true), 1};
        c.faults.blockLatencyAtBlock = 1;
        c.faults.blockLatencyMs = kBlockFarTooLate;
        c.failingBlockMayBeNew = true;
        cells.push_back(c);
    }
    return cells;
}

// ---------------------------------------------------------------------------------------------

std::vector<BYTE> RandomBytes(unsigned seed, std::size_t size) {
    std::mt19937 rng(seed);
    std::vector<BYTE> bytes(size);
    for (auto& b : bytes) b = static_cast<BYTE>(rng());
    return bytes;
}

std::unique_ptr<RadioSim> Radio(const SimFaults& faults, const std::vector<BYTE>& memory) {
    auto sim = std::make_unique<RadioSim>(faults);  // the real 9600-baud pace
    std::string error;
    EXPECT_TRUE(sim->Open(&error)) << error;
    sim->SetMemory(memory.data(), memory.size());
    EXPECT_TRUE(sim->Start());
    return sim;
}

int Count(const std::vector<SimEvent>& events, SimEvent::Kind kind, int address = -2) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const SimEvent& e) {
        return e.kind == kind && (address == -2 || e.address == address);
    }));
}

// The radio's log once it has taken in all the PC sent: a radio thread that a busy machine
// wakes late may still hold the last request unread when the run has ended.
std::vector<SimEvent> SettledEvents(const RadioSim& radio) {
    const auto limit = Clock::now() + std::chrono::seconds(2);
    std::size_t count = radio.Events().size();
    for (auto quietSince = Clock::now(); Clock::now() < limit;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::size_t now = radio.Events().size();
        if (now != count) {
            count = now;
            quietSince = Clock::now();
        } else if (Clock::now() - quietSince >= std::chrono::milliseconds(150)) {
            break;
        }
    }
    return radio.Events();
}

// The radio's log, one line per event, with milliseconds from the first.
std::string Describe(const std::vector<SimEvent>& events) {
    static const char* const kNames[] = {"connect", "identify", "pc-ack", "read", "write", "hang-up"};
    std::string text;
    for (const auto& e : events) {
        const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(e.when - events.front().when)
                            .count() / 1000.0;
        char line[96];
        std::snprintf(line, sizeof line, "%9.1f %s%s", ms, kNames[e.kind], e.valid ? "" : " (not answered)");
        text += line;
        if (e.address >= 0) text += " block " + std::to_string(e.address / 8 + 1);
        text += "\n";
    }
    return text;
}

// radvex-cli read, started in the background so that it runs beside the dialog.
class CliRead {
public:
    CliRead(const std::string& device, const std::string& file, const std::string& scratch) {
        const std::string program = std::string(RADVEX_BIN_DIR) + "/radvex-cli";
        if (!fs::exists(program)) {
            ADD_FAILURE() << program << " is missing: build the radvex-cli target";
            return;
        }
        errFile_ = scratch + "/cli-stderr.txt";
        std::vector<std::string> args = {program, "read", "--device", device, file};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // No number reaches the machine's own serial ports.
        const std::string noTtys = scratch + "/no-ttys";
        fs::create_directories(noTtys);
        std::vector<std::string> env = {"RADVEX_TTY_CLASS_DIR=" + noTtys};
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("RADVEX_TTY_CLASS_DIR=", 0) != 0) env.push_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        start_ = Clock::now();
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << program;
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CliRead() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    CliRead(const CliRead&) = delete;
    CliRead& operator=(const CliRead&) = delete;

    // Waits for the exit code until `limitMs` after the start; a program still running then is
    // killed and the test fails. -1 when it did not run or did not end.
    int Wait(int limitMs) {
        if (pid_ <= 0) return -1;
        const auto limit = start_ + std::chrono::milliseconds(limitMs);
        int status = 0;
        for (;;) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
            if (Clock::now() > limit) {
                ADD_FAILURE() << "radvex-cli read did not end within " << limitMs << " ms";
                return -1;  // the destructor kills it
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        elapsedMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_)
                         .count();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    long long ElapsedMs() const { return elapsedMs_; }
    std::string Errors() const { return ScratchDir::Read(errFile_); }

private:
    pid_t pid_ = -1;
    Clock::time_point start_;
    long long elapsedMs_ = -1;
    std::string errFile_;
};

int CliExitFor(int status) {
    switch (status) {
        case XS_PORT_ERROR: return 1;
        case XS_TYPE_ERROR: return 2;
        case XS_READ_FAILED: return 3;
        case XS_READ_DONE: return 0;
    }
    return -1;
}

// How the dialog's run ended.
struct DialogRun {
    int status = XS_RUNNING;  // the worker's final status
    long long endMs = -1;     // from OK to the dialog's reaction to that status
    std::vector<FakeDesktop::Box> boxes;
    std::string failureText;  // the status line when a block failed
    bool okEnabledAfterFailure = false;
    bool portOpenAfter = true;
    bool workerRunningAfter = true;
};

DialogRun RunDialog(App& app, bool isRead, int limitMs) {
    DialogRun run;
    CTransferDlg dlg;
    dlg.isRead = isRead ? 1 : 0;
    std::optional<Clock::time_point> okAt, endAt;
    app.desktop.onMessageBox = [&](const FakeDesktop::Box&) {
        endAt = Clock::now();
        return 0;
    };
    const std::string failed = isRead ? "Read failed" : "Write failed";
    RunModal(
        dlg,
        [&](long long) {
            if (!okAt) {
                okAt = Clock::now();
                Click(dlg, IDOK);
                return true;
            }
            if (dlg.GetDlgItemText(IDC_STATUS) != failed) return true;
            // A failed block leaves the dialog open for another try; the cell ends here.
            endAt = Clock::now();
            run.failureText = failed;
            run.okEnabledAfterFailure = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
            Click(dlg, IDCANCEL);
            return false;
        },
        limitMs);
    if (!endAt) endAt = Clock::now();
    app.desktop.onMessageBox = nullptr;
    run.status = g_transferInfo.status.load();
    run.endMs = okAt ? std::chrono::duration_cast<std::chrono::milliseconds>(*endAt - *okAt).count()
                     : -1;
    run.boxes = app.desktop.boxes;
    run.portOpenAfter = app.Port().IsOpen();
    run.workerRunningAfter = dlg.IsWorkerRunning();
    return run;
}

// Whether `status` is the final status the exchange names for this cell, given what the radio
// saw. A missing identification gives the port error; but when an acknowledgement was late (on
// a busy machine the radio's thread may wake after the PC's 50 ms are over), the PC connects on
// the next request with that late 0x06, and that request's own 0x06 may then arrive as one byte
// of identification: the type error, as the exchange prescribes for 1 to 7 bytes.
bool IsExpected(const Cell& c, const std::vector<SimEvent>& events, int status) {
    if (status == FinalStatus(c)) return true;
    const bool identificationMissing =
        c.faults.identificationSize == 0 || c.faults.identificationLatencyMs > kLongWait;
    return status == XS_TYPE_ERROR && FinalStatus(c) == XS_PORT_ERROR && identificationMissing &&
           Count(events, SimEvent::Identify) > 0 && Count(events, SimEvent::ConnectRequest) > 1;
}

class TransferFaultMatrix : public ::testing::TestWithParam<Cell> {};

TEST_P(TransferFaultMatrix, EndsAsTheExchangePrescribesAndKeepsTheData) {
    const Cell& c = GetParam();
    const bool isRead = c.direction == Read;
    const int expected = FinalStatus(c);
    const bool failure = c.ends != Ends::Done;
    // The time a run may take: its pauses and waits, a little per block and per run; more
    // under ThreadSanitizer, which slows every thread. Beyond it the run is stopped and fails.
    const int maxMs = c.minMs + (c.blocksMoved * kSlackPerBlock + kSlackPerRun) * kSlackScale;
    const int limitMs = maxMs + 2000 * kSlackScale;

    App app("com=1\nsearchcom=0\nbackup=0\nverify=0\n");
    ASSERT_TRUE(app.Ok());

    // The radio holds one image and the document another; both differ in every block.
    const std::vector<BYTE> radioOld = RadioImage();
    CRadvexDoc& doc = *app.Doc();
    const std::vector<BYTE> docArea = RandomBytes(17, kRadioAreaSize);
    std::copy(docArea.begin(), docArea.end(), doc.GetImage());
    // The identity record the dialog stamps before a write is there already, as in any
    // document that started from the defaults.
    const BYTE stamp[8] = {0x00, 0x00, 0xF4, 0x30, 0x35, 0x31, 0x37, 0x51};
    std::copy(stamp, stamp + 8, doc.GetImage() + CRadvexDoc::kIdentityOffset);
    for (int i = kRadioAreaSize; i < kTransferImageSize; ++i) doc.GetImage()[i] = BYTE(0x5A ^ i);
    doc.SetModifiedFlag(false);
    const std::vector<BYTE> before = app.Image();
    const std::vector<BYTE> docNew(before.begin(), before.begin() + kRadioAreaSize);

    std::unique_ptr<RadioSim> radio = Radio(c.faults, radioOld);
    app.MapPort(1, radio->DevicePath());

    // For a failing read the command line reads from a radio of its own with the same fault,
    // into a file that holds the user's earlier data. (Whole reads through it are shown
    // elsewhere; here two transfers at once would only load a busy machine more.)
    ScratchDir scratch;
    std::unique_ptr<RadioSim> cliRadio;
    std::unique_ptr<CliRead> cli;
    const std::string dataFile = scratch.File("radio.qmd");
    const std::string oldFile = "the user's earlier data file";
    if (isRead && failure) {
        scratch.Write("radio.qmd", oldFile);
        cliRadio = Radio(c.faults, radioOld);
        cli = std::make_unique<CliRead>(cliRadio->DevicePath(), dataFile, scratch.path());
    }

    const DialogRun run = RunDialog(app, isRead, limitMs);
    const std::vector<SimEvent> events = SettledEvents(*radio);

    // The final status, and what the dialog made of it.
    EXPECT_TRUE(IsExpected(c, events, run.status))
        << "final status " << run.status << ", expected " << expected;
    switch (c.ends) {
        case Ends::PortError:
        case Ends::TypeError:
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_EQ(run.boxes[0].text, run.status == XS_PORT_ERROR ? "No answer" : "Wrong type");
            break;
        case Ends::BlockFailed:
            // A write that failed once a block was out has changed the radio: a message says
            // so beside the failure line, and that no backup can put it back (none is taken).
            if (isRead) {
                EXPECT_TRUE(run.boxes.empty());
            } else {
                ASSERT_EQ(run.boxes.size(), 1u);
                EXPECT_EQ(run.boxes[0].text, "Half written\n\nNo backup");
            }
            EXPECT_FALSE(run.failureText.empty()) << "no failure shown";
            EXPECT_TRUE(run.okEnabledAfterFailure);
            break;
        case Ends::Done:
            EXPECT_TRUE(run.boxes.empty());
            break;
    }
    EXPECT_FALSE(run.portOpenAfter);
    EXPECT_FALSE(run.workerRunningAfter);

    // The document: unchanged after any failure and after any write; a read that succeeded
    // replaced its radio area and nothing else. Its modified state never changes.
    const std::vector<BYTE> after = app.Image();
    std::vector<BYTE> want = before;
    if (isRead && !failure) std::copy(radioOld.begin(), radioOld.end(), want.begin());
    EXPECT_TRUE(after == want) << "the document's image is not what it should be";
    EXPECT_FALSE(doc.IsModified());

    // The radio: a read leaves it alone; a write that succeeded holds the document's radio
    // area, one that failed at block k the new blocks before k and the old ones after k.
    const std::vector<BYTE> held = radio->Memory();
    if (isRead) {
        EXPECT_TRUE(held == radioOld) << "a read changed the radio";
    } else if (!failure) {
        EXPECT_TRUE(held == docNew) << "the radio does not hold the document";
    } else if (c.ends == Ends::BlockFailed) {
        for (int n = 1; n <= kBlocks; ++n) {
            const auto at = static_cast<std::ptrdiff_t>((n - 1) * kTransferBlockSize);
            const bool isNew = std::equal(held.begin() + at, held.begin() + at + 8, docNew.begin() + at);
            const bool isOld = std::equal(held.begin() + at, held.begin() + at + 8, radioOld.begin() + at);
            if (n < c.block) {
                EXPECT_TRUE(isNew) << "block " << n << " before the failing one";
            } else if (n == c.block && c.failingBlockMayBeNew) {
                EXPECT_TRUE(isNew || isOld) << "block " << n;
            } else {
                EXPECT_TRUE(isOld) << "block " << n << " from the failing one on";
            }
        }
    } else {
        EXPECT_TRUE(held == radioOld) << "the radio changed although no block was sent";
    }

    // What the radio saw.
    const int connects = Count(events, SimEvent::ConnectRequest);
    if (c.connectRequestsExact) {
        EXPECT_EQ(connects, c.connectRequests);
    } else {
        EXPECT_GE(connects, c.connectRequests);
    }
    if (c.blockFrames != 0) {
        const int frames = Count(events, isRead ? SimEvent::ReadRequest : SimEvent::WriteFrame,
                                 (c.block - 1) * kTransferBlockSize);
        if (c.blockFrames > 0) {
            EXPECT_EQ(frames, c.blockFrames) << "frames of block " << c.block;
        } else {
            EXPECT_GE(frames, -c.blockFrames) << "frames of block " << c.block;
        }
    }
    if (c.ends == Ends::BlockFailed) {
        // Nothing beyond the failing block was asked for or sent.
        const int lastAddress = (c.block - 1) * kTransferBlockSize;
        for (const auto& e : events) {
            if (e.kind == SimEvent::ReadRequest || e.kind == SimEvent::WriteFrame) {
                EXPECT_LE(e.address, lastAddress);
            }
        }
    }

    // How long it took.
    EXPECT_GE(run.endMs, c.minMs) << "shorter than the exchange's own pauses and waits allow";
    EXPECT_LE(run.endMs, maxMs) << "took well beyond its expected " << c.minMs << " ms";
    RecordProperty("ms", static_cast<int>(run.endMs));

    if (HasFailure()) std::cerr << "What the dialog's radio saw:\n" << Describe(events);

    // The command line: the same failure, and the data file as it was.
    if (cli) {
        const int exitCode = cli->Wait(limitMs + 2000);
        const auto cliEvents = SettledEvents(*cliRadio);
        EXPECT_TRUE(exitCode == CliExitFor(expected) ||
                    (IsExpected(c, cliEvents, XS_TYPE_ERROR) && exitCode == CliExitFor(XS_TYPE_ERROR)))
            << "exit code " << exitCode << "\n" << cli->Errors();
        EXPECT_EQ(ScratchDir::Read(dataFile), oldFile) << "a failed read touched the data file";
        if (exitCode >= 0) {
            EXPECT_GE(cli->ElapsedMs(), c.minMs);
            // The program's own start comes on top of the run.
            EXPECT_LE(cli->ElapsedMs(), maxMs + 500 * kSlackScale);
        }
        EXPECT_TRUE(cliRadio->Memory() == radioOld);
        if (HasFailure()) std::cerr << "What the command line's radio saw:\n" << Describe(cliRadio->Events());
    }
}

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
    return std::string(info.param.direction == Read ? "Read_" : "Write_") + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Read, TransferFaultMatrix, ::testing::ValuesIn(CellsFor(Read)), CellName);
INSTANTIATE_TEST_SUITE_P(Write, TransferFaultMatrix, ::testing::ValuesIn(CellsFor(Write)), CellName);

// ---- the stages around a write: the backup before it and the check after it ------------------
//
// The same faults, met by the read that backs the radio up before a write, and by the read
// that checks it afterwards. A backup that cannot finish writes nothing; a check that cannot
// finish says that the radio was written but not checked. The check cells switch the backup
// off, so that their faults begin with the radio's second session.

struct StageCell {
    const char* name;
    bool backup;        // the backup stage runs (its faults hit it); else the check's do
    SimFaults faults;
    const char* box;     // the message the run ends with
    const char* status;  // the status line it leaves for another try; null: the dialog closes
    bool radioWritten;   // the radio holds the new data at the end
    int minMs;
};

void PrintTo(const StageCell& c, std::ostream* os) { *os << c.name; }

std::vector<StageCell> StageCells() {
    const int noConnect = kPrepare + 10 * (kConnectSend + kShortWait);
    const int written = Through(0, 0, kBlocks, Write) + kClosingPause;
    auto readFailingAt = [](int n, bool timedOut) {
        return Through(0, 0, n - 1, Read) + 3 * (timedOut ? kTimedOutAttempt : kBlockPause);
    };
    auto inStage = [](bool backup, const std::function<void(SimFaults&)>& set) {
        SimFaults f;
        set(f);
        if (!backup) f.faultsFromSession = 2;
        return f;
    };
    return {
        {"BackupSilentRadio", true, inStage(true, [](SimFaults& f) { f.silent = true; }),
         "No answer", nullptr, false, noConnect},
        {"BackupHangUpAtMiddleBlock", true,
         inStage(true, [](SimFaults& f) { f.hangUpAtBlock = kMiddle; }), "Backup failed",
         "Read failed", false, readFailingAt(kMiddle, false)},
        {"BackupShortReplyAtFirstBlock", true,
         inStage(true, [](SimFaults& f) { f.shortReadAtBlock = 1; }), "Backup failed",
         "Read failed", false, readFailingAt(1, true)},
        {"CheckSilentRadio", false, inStage(false, [](SimFaults& f) { f.silent = true; }),
         "Check incomplete", "Read failed", true, written + noConnect},
        {"CheckHangUpAtMiddleBlock", false,
         inStage(false, [](SimFaults& f) { f.hangUpAtBlock = kMiddle; }), "Check incomplete",
         "Read failed", true, written + readFailingAt(kMiddle, false)},
        {"CheckShortReplyAtLastBlock", false,
         inStage(false, [](SimFaults& f) { f.shortReadAtBlock = kBlocks; }), "Check incomplete",
         "Read failed", true, written + readFailingAt(kBlocks, true)},
    };
}

class SafeWriteFaultMatrix : public ::testing::TestWithParam<StageCell> {};

TEST_P(SafeWriteFaultMatrix, AStageThatCannotFinishSaysWhatTheRadioHolds) {
    const StageCell& c = GetParam();
    App app(std::string("com=1\nsearchcom=0\nverify=1\nbackup=") + (c.backup ? "1" : "0") + "\n");
    ASSERT_TRUE(app.Ok());
    const std::vector<BYTE> radioOld = RadioImage();
    const std::vector<BYTE> docArea = RandomBytes(19, kRadioAreaSize);
    CRadvexDoc& doc = *app.Doc();
    std::copy(docArea.begin(), docArea.end(), doc.GetImage());
    const BYTE stamp[8] = {0x00, 0x00, 0xF4, 0x30, 0x35, 0x31, 0x37, 0x51};
    std::copy(stamp, stamp + 8, doc.GetImage() + CRadvexDoc::kIdentityOffset);
    doc.SetModifiedFlag(false);
    const std::vector<BYTE> before = app.Image();
    const std::vector<BYTE> docNew(before.begin(), before.begin() + kRadioAreaSize);
    std::unique_ptr<RadioSim> radio = Radio(c.faults, radioOld);
    app.MapPort(1, radio->DevicePath());

    const int maxMs = c.minMs + (2 * kBlocks * kSlackPerBlock + 2 * kSlackPerRun) * kSlackScale;
    CTransferDlg dlg;
    dlg.isRead = 0;
    bool clicked = false;
    std::string statusAtEnd;
    std::optional<Clock::time_point> okAt, endAt;
    app.desktop.onMessageBox = [&](const FakeDesktop::Box&) {
        endAt = Clock::now();
        return 0;
    };
    RunModal(
        dlg,
        [&](long long) {
            if (!clicked) {
                clicked = true;
                okAt = Clock::now();
                Click(dlg, IDOK);
                return true;
            }
            if (!c.status || dlg.GetDlgItemText(IDC_STATUS) != c.status) return true;
            statusAtEnd = c.status;
            EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
            Click(dlg, IDCANCEL);
            return false;
        },
        maxMs + 2000 * kSlackScale);
    app.desktop.onMessageBox = nullptr;
    const std::vector<SimEvent> events = SettledEvents(*radio);

    ASSERT_EQ(app.desktop.boxes.size(), 1u);
    EXPECT_EQ(app.desktop.boxes[0].text, c.box);
    EXPECT_EQ(statusAtEnd, c.status ? c.status : "");
    EXPECT_FALSE(app.Port().IsOpen());
    EXPECT_FALSE(dlg.IsWorkerRunning());
    EXPECT_TRUE(app.Image() == before) << "the document changed";
    EXPECT_TRUE(ListBackups(app.BackupFolder()).empty()) << "no backup may be kept";
    if (c.radioWritten) {
        EXPECT_TRUE(radio->Memory() == docNew) << "the radio does not hold the new data";
    } else {
        EXPECT_TRUE(radio->Memory() == radioOld) << "the radio was touched";
        EXPECT_EQ(Count(events, SimEvent::WriteFrame), 0);
    }
    ASSERT_TRUE(okAt && endAt);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(*endAt - *okAt).count();
    EXPECT_GE(ms, c.minMs);
    EXPECT_LE(ms, maxMs) << "took well beyond its expected " << c.minMs << " ms";
    if (HasFailure()) std::cerr << "What the radio saw:\n" << Describe(events);
}

INSTANTIATE_TEST_SUITE_P(Stages, SafeWriteFaultMatrix, ::testing::ValuesIn(StageCells()),
                         [](const ::testing::TestParamInfo<StageCell>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// The transfer worker saves the port it found into setting.ini while the interface may be
// reading that file, and another instance of the program may be writing it: every read must see
// the whole old file or the whole new one, and every key a valid value.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "platform/core/Profile.h"
#include "support/ScratchDir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kWrites = 400;

// The shipped settings file, with com taking each of the values the writer alternates. Values
// of different length move every byte after them.
struct SettingFixture {
    SettingFixture() {
        const std::string shipped = ScratchDir::Read(RADVEX_SOURCE_DIR "/data/setting.ini");
        const auto at = shipped.find("\ncom=1\n");
        EXPECT_NE(at, std::string::npos);
        for (const char* v : kValues) {
            std::string c = shipped;
            c.replace(at, 7, std::string("\ncom=") + v + "\n");
            contents.insert(c);
        }
        path = dir.Write("setting.ini", *contents.begin());
    }

    static constexpr const char* kValues[3] = {"3", "12", "254"};
    ScratchDir dir;
    std::string path;
    std::set<std::string> contents;
};

bool WriteStep(const std::string& path, long i) {
    return platform::WritePrivateProfileString("setup", "com", SettingFixture::kValues[i % 3],
                                               path);
}

struct ReadResult {
    long reads = 0;
    long bad = 0;
    long changesSeen = 0;  // reads whose file differed from the read before: the two overlapped
    std::string firstBad;
};

// One read as the interface does it, whole file and keys; counts what is not a possible state.
void ReadOnce(const SettingFixture& f, ReadResult& r, std::string& last) {
    const std::string whole = ScratchDir::Read(f.path);
    const int com = platform::GetPrivateProfileInt("setup", "com", -1, f.path);
    const int search = platform::GetPrivateProfileInt("setup", "searchcom", -1, f.path);
    const std::string band =
        platform::GetPrivateProfileString("ModelInfo", "Freq4", "", 64, f.path);
    const std::string code =
        platform::GetPrivateProfileString("ModelInfo", "data0", "", 64, f.path);
    ++r.reads;
    std::string wrong;
    if (!f.contents.count(whole))
        wrong = "file of " + std::to_string(whole.size()) + " bytes";
    else if (com != 3 && com != 12 && com != 254)
        wrong = "com=" + std::to_string(com);
    else if (search != 1)
        wrong = "searchcom=" + std::to_string(search);
    else if (band != "350-390 MHz")
        wrong = "Freq4=" + band;
    else if (code != "00400047")
        wrong = "data0=" + code;
    if (!wrong.empty() && r.bad++ == 0) r.firstBad = wrong;
    if (!last.empty() && whole != last) ++r.changesSeen;
    last = whole;
}

void ExpectOnlyWholeFiles(const ReadResult& r, long writes, const char* what) {
    std::cout << "[ reads    ] " << what << ": " << r.reads << " reads during " << writes
              << " writes, " << r.changesSeen << " saw a new file" << std::endl;
    EXPECT_EQ(r.bad, 0) << r.bad << " reads saw a broken file, first: " << r.firstBad;
    EXPECT_EQ(writes, kWrites);
    // Reader and writer really ran side by side.
    EXPECT_GT(r.changesSeen, 10);
}

TEST(SettingFileRace, TheInterfaceThreadReadsWholeFilesWhileTheWorkerWrites) {
    SettingFixture f;
    std::atomic<bool> done{false};
    std::atomic<long> writes{0};
    std::atomic<long> writeFailures{0};
    std::thread worker([&] {
        for (long i = 1; i <= kWrites; ++i) {
            if (!WriteStep(f.path, i)) ++writeFailures;
            ++writes;
        }
        done = true;
    });

    ReadResult r;
    std::string last;
    const auto start = Clock::now();
    while (!done) ReadOnce(f, r, last);
    worker.join();
    std::cout << "[ time     ] " << std::chrono::duration<double>(Clock::now() - start).count()
              << " s" << std::endl;

    EXPECT_EQ(writeFailures, 0);
    ExpectOnlyWholeFiles(r, writes, "threads");
}

TEST(SettingFileRace, AnotherProcessWritingNeverShowsAPartialFile) {
    SettingFixture f;
    SharedBlock shared;
    ChildProcess writer([&] {
        for (long i = 1; i <= kWrites && !shared->stop; ++i) {
            if (!WriteStep(f.path, i)) ++shared->failures;
            ++shared->steps;
        }
        shared->stop = true;
    });
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.WaitReady());

    ReadResult r;
    std::string last;
    const auto start = Clock::now();
    while (!shared->stop) {
        ReadOnce(f, r, last);
        if (Clock::now() - start > std::chrono::seconds(60)) {
            shared->stop = true;
            ADD_FAILURE() << "the writer did not finish";
        }
    }
    const int status = writer.Wait();
    std::cout << "[ time     ] " << std::chrono::duration<double>(Clock::now() - start).count()
              << " s" << std::endl;

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(shared->failures, 0);
    ExpectOnlyWholeFiles(r, shared->steps, "processes");
}

// Two instances of the program, each saving its own key: neither change may be lost. Each
// checks before every write that its key still holds what it wrote last; a write of the other
// made from the file as it was before would have put the older value back.
TEST(SettingFileRace, TwoProcessesWritingDifferentKeysLoseNeitherChange) {
    SettingFixture f;
    constexpr long kEach = 200;
    auto writeOwnKey = [&](const char* key, SharedCounters& c) {
        long last = platform::GetPrivateProfileInt("setup", key, -1, f.path);
        for (long i = 1; i <= kEach; ++i) {
            if (platform::GetPrivateProfileInt("setup", key, -1, f.path) != last) ++c.lost;
            if (!platform::WritePrivateProfileString("setup", key, std::to_string(i), f.path))
                ++c.failures;
            last = i;
        }
    };
    SharedBlock mine;
    SharedBlock theirs;
    ChildProcess other([&] { writeOwnKey("searchcom", *theirs); });
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(other.WaitReady());
    writeOwnKey("com", *mine);
    const int status = other.Wait();

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(mine->failures + theirs->failures, 0);
    EXPECT_EQ(mine->lost + theirs->lost, 0)
        << "changes lost: " << mine->lost << " of com, " << theirs->lost << " of searchcom";
    EXPECT_EQ(platform::GetPrivateProfileInt("setup", "com", -1, f.path), kEach);
    EXPECT_EQ(platform::GetPrivateProfileInt("setup", "searchcom", -1, f.path), kEach);
    EXPECT_EQ(platform::GetPrivateProfileString("ModelInfo", "Freq4", "", 64, f.path),
              "350-390 MHz");
}

}  // namespace

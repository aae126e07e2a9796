// A process killed at any moment of a save must leave the file it was saving as it was before
// that save or as that save meant it, never torn or empty, and the temporary file it was
// writing must not stay behind beyond the next save of the same file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "app/AppState.h"
#include "platform/core/Profile.h"
#include "radio/RadvexDoc.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 200;

std::string RandomBytes(std::size_t size, std::mt19937& rng) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

// Everything in the folder that is not one of the files the test put there.
std::vector<std::string> Leftovers(const std::string& folder,
                                   const std::vector<std::string>& known) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) names.push_back(name);
    }
    return names;
}

// One file a process keeps rewriting: step(i) writes contents[i % 2] and says whether it
// succeeded.
struct Subject {
    std::string path;
    std::string contents[2];
    std::function<bool(long)> step;
};

struct KillResult {
    int kills = 0;
    int torn = 0;
    // The promise: a killed save leaves at most its own temporary file, and the next save of the
    // same file removes it (a kill before that save's clean-up still finds the one before).
    int caughtMidSave = 0;  // kills after which one temporary file was there
    int pileUps = 0;        // kills after which more than one was there
    int replaced = 0;       // kills after which the file was another than before the child ran
    int strangeEnds = 0;    // children that ended other than by the kill
    long childSteps = 0;
    long childFailures = 0;
    std::string firstTorn;
    double seconds = 0;
};

KillResult KillRepeatedly(const Subject& s, const std::vector<std::string>& known,
                          std::uint32_t seed) {
    const std::string folder = std::filesystem::path(s.path).parent_path().string();
    const std::string base = std::filesystem::path(s.path).filename().string();

    // Half the kills come within the first half millisecond, where a save creates and writes
    // its temporary file; the others anywhere in about two saves, most of which is the sync to
    // disk and the rename.
    const auto t0 = Clock::now();
    for (long i = 0; i < 20; ++i) EXPECT_TRUE(s.step(i));
    const auto perStep =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0) / 20;
    const long window = std::max<long>(2 * perStep.count(), 1000);

    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> early(0, 500);
    std::uniform_int_distribution<long> anywhere(0, window);
    SharedBlock shared;
    KillResult r;
    std::string before = ScratchDir::Read(s.path);
    const auto start = Clock::now();
    for (int k = 0; k < kKills; ++k) {
        ChildProcess child([&] {
            for (long i = 0;; ++i) {
                if (!s.step(i)) ++shared->failures;
                ++shared->steps;
            }
        });
        if (!child.Started() || !child.WaitReady()) {
            ADD_FAILURE() << "child " << k << " did not start";
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(k % 2 ? early(rng) : anywhere(rng)));
        const int status = child.Kill();
        ++r.kills;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) ++r.strangeEnds;

        const std::string now = ScratchDir::Read(s.path);
        if (now != before) ++r.replaced;
        before = now;
        if (now != s.contents[0] && now != s.contents[1]) {
            if (r.torn++ == 0)
                r.firstTorn = "kill " + std::to_string(k) + ": " + std::to_string(now.size()) +
                              " bytes (expected " + std::to_string(s.contents[0].size()) + ")";
        }
        const auto left = Leftovers(folder, known);
        if (left.size() == 1) ++r.caughtMidSave;
        if (left.size() > 1) ++r.pileUps;
        for (const auto& name : left)
            EXPECT_EQ(name.rfind("." + base + ".", 0), 0u) << "unexpected file " << name;
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.childSteps = shared->steps;
    r.childFailures = shared->failures;
    std::cout << "[ kills    ] " << base << ": " << r.kills << " kills in " << r.seconds << " s, "
              << r.caughtMidSave << " caught a save in progress, " << r.replaced
              << " came after the file was replaced, " << r.childSteps
              << " saves done by the children, delay 0-" << window << " us" << std::endl;
    return r;
}

void ExpectNothingLost(const Subject& s, const KillResult& r,
                       const std::vector<std::string>& known) {
    EXPECT_EQ(r.kills, kKills);
    EXPECT_EQ(r.strangeEnds, 0) << "a child ended other than by the kill";
    EXPECT_EQ(r.torn, 0) << r.firstTorn;
    EXPECT_EQ(r.pileUps, 0) << "temporary files of killed saves piled up";
    EXPECT_EQ(r.childFailures, 0) << "a save reported failure";
    // Without kills inside a save and kills after one, the test proves nothing. Most kills land
    // inside a save; how many come after a finished one depends on the machine's speed (7 of
    // 200 on an idle one), so any at all is enough there.
    EXPECT_GT(r.caughtMidSave, r.kills / 20);
    EXPECT_GT(r.replaced, 0);

    // The next save that replaces the file cleans up what the last killed one left. (A
    // setting written with the value it already has leaves the file, and the folder, alone.)
    const long next = ScratchDir::Read(s.path) == s.contents[0] ? 1 : 0;
    ASSERT_TRUE(s.step(next));
    const std::string folder = std::filesystem::path(s.path).parent_path().string();
    EXPECT_EQ(Leftovers(folder, known), std::vector<std::string>{});
    EXPECT_EQ(ScratchDir::Read(s.path), s.contents[next]);
}

TEST(KilledSave, DataFileIsTheOldOrTheNewOneAndNoTemporaryFilesPileUp) {
    const std::uint32_t seed = SafetySeed("KilledSave.DataFile");
    ProgramFolder folder;
    FakeDesktop desktop;
    std::mt19937 rng(seed);

    // Two documents that differ in nearly every byte, so any mix of them shows.
    CRadvexDoc docs[2];
    Subject s;
    s.path = folder.File("radio.qmd");
    for (int i = 0; i < 2; ++i) {
        SkipClearFlag() = true;
        ASSERT_TRUE(docs[i].OnNewDocument());
        const std::string reserved = RandomBytes(16, rng);
        const std::string image = RandomBytes(CRadvexDoc::kImageSize, rng);
        std::memcpy(docs[i].GetHeader() + CRadvexDoc::kSignatureSize, reserved.data(), 16);
        std::memcpy(docs[i].GetImage(), image.data(), image.size());
        s.contents[i] = CRadvexDoc::kSignature + reserved + image;
    }
    s.step = [&](long i) { return docs[i % 2].DoSave(s.path); };
    const std::vector<std::string> known = {"setting.ini", "english.lang", "radio.qmd"};

    const KillResult r = KillRepeatedly(s, known, seed);
    ExpectNothingLost(s, r, known);
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST(KilledSave, SettingFileKeepsEveryOtherLine) {
    const std::uint32_t seed = SafetySeed("KilledSave.SettingFile");
    ScratchDir folder;
    const std::string shipped = ScratchDir::Read(RADVEX_SOURCE_DIR "/data/setting.ini");
    ASSERT_NE(shipped.find("\ncom=1\n"), std::string::npos);
    Subject s;
    s.path = folder.Write("setting.ini", shipped);
    const char* values[2] = {"2", "17"};
    for (int i = 0; i < 2; ++i) {
        s.contents[i] = shipped;
        s.contents[i].replace(shipped.find("\ncom=1\n"), 7,
                              std::string("\ncom=") + values[i] + "\n");
    }
    s.step = [&](long i) {
        return platform::WritePrivateProfileString("setup", "com", values[i % 2], s.path);
    };
    const std::vector<std::string> known = {"setting.ini"};

    const KillResult r = KillRepeatedly(s, known, seed);
    ExpectNothingLost(s, r, known);
}

}  // namespace

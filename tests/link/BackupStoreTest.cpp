// The backups folder: names by local time that never replace a file, the newest 100 kept (newest
// by when each file was made, the one just saved always among them), nothing but backups ever
// listed or removed, and a folder that takes no files found before anything is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/BackupStore.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<BYTE> Image(BYTE fill) { return std::vector<BYTE>(4096, fill); }

std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

// A fixed moment, in the local time zone of the test.
std::time_t At(int hour, int minute, int second) {
    std::tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 13;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Sets when a file counts as made: `seconds` from now (negative: in the past).
void MadeAt(const std::string& path, long long seconds) {
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

class BackupStoreTest : public ::testing::Test {
protected:
    std::string Folder() const { return scratch_.File("data/radvex/backups"); }
    ScratchDir scratch_;
};

TEST_F(BackupStoreTest, NamesByLocalTimeAndNeverReplacesAFile) {
    std::string first, second, third;
    ASSERT_EQ(SaveBackup(Folder(), Image(0x11).data(), At(14, 5, 9), first), 0);
    EXPECT_EQ(first, Folder() + "/2026-12-13_14-05-09.qmd");
    ASSERT_EQ(SaveBackup(Folder(), Image(0x22).data(), At(14, 5, 9), second), 0);
    ASSERT_EQ(SaveBackup(Folder(), Image(0x33).data(), At(14, 5, 9), third), 0);
    EXPECT_EQ(Name(second), "2026-12-13_14-05-09_2.qmd");
    EXPECT_EQ(Name(third), "2026-12-13_14-05-09_3.qmd");

    // Each is a whole data file: the signature, 16 reserved bytes, the image.
    const std::string bytes = ScratchDir::Read(first);
    ASSERT_EQ(bytes.size(), 48u + 4096u);
    EXPECT_EQ(bytes.substr(0, 32), "QM-7150 Radio Program data v1.12");
    EXPECT_EQ(bytes.substr(32, 16), std::string(16, '\0'));
    EXPECT_EQ(bytes.substr(48), std::string(4096, '\x11')) << "the first backup was replaced";
    EXPECT_EQ(ScratchDir::Read(second).substr(48), std::string(4096, '\x22'));

    // No temporary file is left beside them.
    int files = 0;
    for (const auto& e : fs::directory_iterator(Folder())) ++files, (void)e;
    EXPECT_EQ(files, 3);
}

TEST_F(BackupStoreTest, KeepsTheNewestHundredAndNothingElseIsTouched) {
    fs::create_directories(Folder());
    // 100 older backups, one a second, and files that only look a little like backups.
    std::string path;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(SaveBackup(Folder(), Image(BYTE(i)).data(), At(10, i / 60, i % 60), path), 0);
    const std::vector<std::string> others = {"my radio.qmd", "2026-12-13_10-00-00.qmd.bak",
                                             "2026-12-13_10-00-00_01.qmd", "notes.txt"};
    for (const auto& name : others) std::ofstream(Folder() + "/" + name) << "keep";
    ASSERT_EQ(ListBackups(Folder()).size(), 100u);

    // A new one: the oldest goes, and only it.
    ASSERT_EQ(SaveBackup(Folder(), Image(0xEE).data(), At(12, 0, 0), path), 0);
    const auto backups = ListBackups(Folder());
    ASSERT_EQ(backups.size(), kBackupsKept);
    EXPECT_EQ(Name(backups.front()), "2026-12-13_12-00-00.qmd");
    EXPECT_EQ(Name(backups.back()), "2026-12-13_10-00-01.qmd");
    EXPECT_FALSE(fs::exists(Folder() + "/2026-12-13_10-00-00.qmd"));
    for (const auto& name : others) EXPECT_TRUE(fs::exists(Folder() + "/" + name)) << name;
}

TEST_F(BackupStoreTest, FilesMadeInOneSecondGoByTheirNamesCountingTakenNamesInOrder) {
    std::string path;
    std::vector<std::string> saved;
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(SaveBackup(Folder(), Image(1).data(), At(9, 0, 0), path), 0);
        saved.push_back(path);
    }
    ASSERT_EQ(SaveBackup(Folder(), Image(1).data(), At(8, 59, 59), path), 0);
    saved.push_back(path);
    // All made in the same second, as a copy of the folder would be: the names decide.
    const auto now = fs::file_time_type::clock::now();
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    for (const auto& p : saved) fs::last_write_time(p, second);
    const auto backups = ListBackups(Folder());
    ASSERT_EQ(backups.size(), 12u);
    // _10 and _11 are newer than _2, though they sort before it as text.
    EXPECT_EQ(Name(backups[0]), "2026-12-13_09-00-00_11.qmd");
    EXPECT_EQ(Name(backups[1]), "2026-12-13_09-00-00_10.qmd");
    EXPECT_EQ(Name(backups[9]), "2026-12-13_09-00-00_2.qmd");
    EXPECT_EQ(Name(backups[10]), "2026-12-13_09-00-00.qmd");
    EXPECT_EQ(Name(backups[11]), "2026-12-13_08-59-59.qmd");
}

// The names say one order, the files another: 100 backups whose names lie in the future (a
// clock set wrong and corrected, or backups copied from a machine in another time zone). The
// backup saved now survives, and the one removed is the one made first, not the one whose
// name is earliest.
TEST_F(BackupStoreTest, PruningGoesByWhenFilesWereMadeAndNeverTakesTheNewBackup) {
    const struct {
        const char* name;
        long long firstMadeSeconds;  // when the first of the 100 was made, from now
        bool newIsLast;              // the new backup was made before all the others
    } cases[] = {
        {"names in the future, made in the past", -100 * 3600, false},
        // Made while the clock was a year ahead: every one of them looks newer than the new one,
        // which stays all the same.
        {"made while the clock was ahead", 365LL * 24 * 3600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        // The names run forward in time while the files were made in the opposite order, so
        // that the name and the file disagree about every pair.
        for (int i = 0; i < 100; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "2031-05-01_10-%02d-%02d.qmd", i / 60, i % 60);
            const std::string path = Folder() + "/" + name;
            std::ofstream(path) << "backup " << i;
            MadeAt(path, c.firstMadeSeconds + 60 * (100 - i));
        }
        // The 100th name (10-01-39) was made first, the first name (10-00-00) last.
        std::string saved;
        ASSERT_EQ(SaveBackup(Folder(), Image(0xEE).data(), std::time(nullptr), saved), 0);

        const auto backups = ListBackups(Folder());
        EXPECT_EQ(backups.size(), kBackupsKept);
        ASSERT_TRUE(fs::exists(saved)) << "the backup just saved was pruned";
        EXPECT_EQ(ScratchDir::Read(saved).substr(48), std::string(4096, '\xEE'));
        EXPECT_FALSE(fs::exists(Folder() + "/2031-05-01_10-01-39.qmd")) << "made first, kept";
        EXPECT_TRUE(fs::exists(Folder() + "/2031-05-01_10-00-00.qmd")) << "made last of them";
        EXPECT_TRUE(fs::exists(Folder() + "/2031-05-01_10-01-38.qmd"));
        // Listed newest first by when they were made.
        EXPECT_EQ(Name(backups.back()), c.newIsLast ? Name(saved) : "2031-05-01_10-01-38.qmd");
    }
}

TEST_F(BackupStoreTest, ABackupIsIntactOnlyWhileItHoldsExactlyWhatWasSaved) {
    const std::vector<BYTE> image = Image(0x5C);
    std::string path;
    ASSERT_EQ(SaveBackup(Folder(), image.data(), At(9, 0, 0), path), 0);
    EXPECT_TRUE(BackupIsIntact(path, image.data()));
    EXPECT_FALSE(BackupIsIntact(path, Image(0x5D).data())) << "another image";

    const std::string saved = ScratchDir::Read(path);
    std::string changed = saved;
    changed[48 + 100] ^= 0x01;
    const struct {
        const char* name;
        bool remove;
        std::string content;
    } cases[] = {
        {"one byte changed", false, changed},
        {"cut short", false, saved.substr(0, saved.size() - 1)},
        {"grown", false, saved + "x"},
        {"emptied", false, ""},
        {"removed", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remove)
            fs::remove(path);
        else
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_FALSE(BackupIsIntact(path, image.data()));
    }
}

// A folder that takes no files is found by the check before a write, and the check agrees with
// what saving a backup there meets. Root writes into a folder whose mode bits say read-only, so
// that case is a failure only for other users; /proc refuses new files to root too, though
// access() tells root it takes them.
TEST_F(BackupStoreTest, TheFolderCheckFindsWhatTheSaveWouldMeet) {
    scratch_.Write("a-file", "a file where the folder should be");
    fs::create_directories(scratch_.File("read-only"));
    ::chmod(scratch_.File("read-only").c_str(), 0555);
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        std::string folder;
        bool takesFiles;
    } cases[] = {
        {"missing, made on demand", Folder(), true},
        {"a file in its place", scratch_.File("a-file"), false},
        {"under a file, cannot be made", scratch_.File("a-file/radvex/backups"), false},
        {"read-only mode bits", scratch_.File("read-only"), root},
        {"a folder that takes no files", "/proc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int checked = CheckBackupFolder(c.folder);
        EXPECT_EQ(checked == 0, c.takesFiles) << std::strerror(checked);
        std::string path;
        const int saved = SaveBackup(c.folder, Image(1).data(), At(9, 0, 0), path);
        EXPECT_EQ(saved == 0, c.takesFiles) << std::strerror(saved);
        if (!c.takesFiles) {
            EXPECT_TRUE(path.empty());
            EXPECT_TRUE(ListBackups(c.folder).empty());
        }
        // The check leaves nothing behind: what the folder holds is the backup alone.
        if (saved == 0) {
            int files = 0;
            for (const auto& e : fs::directory_iterator(c.folder)) ++files, (void)e;
            EXPECT_EQ(files, 1);
        }
    }
    ::chmod(scratch_.File("read-only").c_str(), 0755);
}

TEST(BackupFolderTest, FollowsXdgDataHomeElseTheHomeFolder) {
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string savedData = oldData ? oldData : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const struct {
        const char* data;  // null: unset
        const char* expected;
    } cases[] = {
        {"/srv/data", "/srv/data/radvex/backups"},
        {nullptr, "/home/user/.local/share/radvex/backups"},
        {"", "/home/user/.local/share/radvex/backups"},
        // A relative path is not a base directory by the XDG rules.
        {"relative/data", "/home/user/.local/share/radvex/backups"},
    };
    ::setenv("HOME", "/home/user", 1);
    for (const auto& c : cases) {
        if (c.data) ::setenv("XDG_DATA_HOME", c.data, 1);
        else ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(DefaultBackupFolder(), c.expected) << (c.data ? c.data : "(unset)");
    }
    if (oldData) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

}  // namespace

// The backups folder: names by local time that never replace a file, the newest 100 kept, and
// nothing but backups ever listed or removed.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST_F(BackupStoreTest, ListsNewestFirstCountingTakenNamesInOrder) {
    std::string path;
    for (int i = 0; i < 11; ++i) ASSERT_EQ(SaveBackup(Folder(), Image(1).data(), At(9, 0, 0), path), 0);
    ASSERT_EQ(SaveBackup(Folder(), Image(1).data(), At(8, 59, 59), path), 0);
    const auto backups = ListBackups(Folder());
    ASSERT_EQ(backups.size(), 12u);
    // _10 and _11 are newer than _2, though they sort before it as text.
    EXPECT_EQ(Name(backups[0]), "2026-12-13_09-00-00_11.qmd");
    EXPECT_EQ(Name(backups[1]), "2026-12-13_09-00-00_10.qmd");
    EXPECT_EQ(Name(backups[9]), "2026-12-13_09-00-00_2.qmd");
    EXPECT_EQ(Name(backups[10]), "2026-12-13_09-00-00.qmd");
    EXPECT_EQ(Name(backups[11]), "2026-12-13_08-59-59.qmd");
}

TEST_F(BackupStoreTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    scratch_.Write("data", "a file where the folder should be");
    std::string path;
    EXPECT_NE(SaveBackup(Folder(), Image(1).data(), At(9, 0, 0), path), 0);
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(ListBackups(Folder()).empty());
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

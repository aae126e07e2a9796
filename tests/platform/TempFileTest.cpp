/*
 * Tests the temporary files created beside a target before it is replaced. A new write deletes
 * only regular files named like its own leftovers that no writer holds any more. A temporary still
 * held open survives until its descriptor is closed, and then RemoveStaleTemps takes it. A target
 * whose name is near the length limit still gets a temporary that can be renamed onto it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Profile.h"
#include "platform/core/TempFile.h"
#include "support/ScratchDir.h"

namespace {

// The names are sorted so comparisons do not depend on directory iteration order.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a writer killed half way leaves: its temporary file, no longer locked by anyone.
const std::string kLeftover = ".setting.ini.k1ll3d00.tmp";

TEST(TempFile, TheNextWriterRemovesWhatADeadWriterLeftAndNothingElse) {
    ScratchDir dir;
    const std::string target = dir.Write("setting.ini", "[setup]\ncom=1\n");
    // The leftover holds a half-written file, as a killed writer would leave it.
    dir.Write(kLeftover, "[setup]\ncom=");
    // Names that only look like one: another file's temporary, other letters or lengths, a
    // different ending, and the user's own files.
    const std::vector<std::string> kept = {
        ".radio.qmd.k1ll3d00.tmp",    ".setting.ini.K1LL3D00.tmp", ".setting.ini.k1ll3d0.tmp",
        ".setting.ini.k1ll3d00.tmp~", ".setting.ini.k1ll3d00",     "setting.ini.k1ll3d00.tmp",
        ".setting.ini.backup",
    };
    for (const auto& name : kept) dir.Write(name, "keep");
    // A directory and a symlink with names that fit the pattern exactly must survive, because only
    // regular files count as leftovers.
    std::filesystem::create_directory(dir.File(".setting.ini.d1rector.tmp"));
    std::filesystem::create_symlink(target, dir.File(".setting.ini.symlink0.tmp"));

    // Writing a profile value is what triggers the cleanup of the target's stale temporaries.
    ASSERT_TRUE(platform::WritePrivateProfileString("setup", "com", "2", target));

    std::vector<std::string> expected = kept;
    expected.push_back(".setting.ini.d1rector.tmp");
    expected.push_back(".setting.ini.symlink0.tmp");
    expected.push_back("setting.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir.path()), expected);
    // The target now holds the new value, and no temporary is left behind.
    EXPECT_EQ(ScratchDir::Read(target), "[setup]\ncom=2\n");
    for (const auto& name : kept) EXPECT_EQ(ScratchDir::Read(dir.File(name)), "keep") << name;
}

TEST(TempFile, ATemporaryFileStillBeingWrittenIsLeftAlone) {
    ScratchDir dir;
    const std::string target = dir.File("radio.qmd");
    std::string busy;
    const int fd = platform::CreateTempBeside(target, 0600, busy);
    ASSERT_GE(fd, 0);
    // The temporary starts with a dot and the target's file name and sits in the same folder, so a
    // rename onto the target stays within one directory.
    EXPECT_EQ(busy.rfind(dir.File(".radio.qmd."), 0), 0u) << busy;

    // Another writer of the same file, here or in another process, must not take it.
    std::string second;
    // A second writer of the same target gets a fresh name and leaves the open one untouched.
    const int other = platform::CreateTempBeside(target, 0600, second);
    ASSERT_GE(other, 0);
    EXPECT_NE(second, busy);
    EXPECT_TRUE(std::filesystem::exists(busy));
    // Two entries, both temporaries, because the target itself was never created.
    EXPECT_EQ(Entries(dir.path()).size(), 2u);

    // Once its writer is gone it is a leftover.
    ::close(fd);
    platform::RemoveStaleTemps(target);
    EXPECT_FALSE(std::filesystem::exists(busy));
    EXPECT_TRUE(std::filesystem::exists(second));
    ::close(other);
    platform::RemoveStaleTemps(target);
    // With both writers closed, both temporaries are gone and the folder is empty.
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{});
}

TEST(TempFile, AVeryLongFileNameStillGetsATemporaryFile) {
    ScratchDir dir;
    // The dot, the random part and the ".tmp" ending would take the name to 268 bytes, past the
    // 255-byte name limit of common file systems, yet creation must still succeed.
    const std::string target = dir.File(std::string(250, 'n') + ".qmd");
    std::string temp;
    const int fd = platform::CreateTempBeside(target, 0600, temp);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // Renaming onto the target must work, which proves the temporary lies on the same file system.
    ASSERT_EQ(::rename(temp.c_str(), target.c_str()), 0);
    ::close(fd);
    EXPECT_TRUE(std::filesystem::exists(target));
}

}  // namespace

/*
 * Checks that the program directory has no trailing slash and resolves to the test binary's
 * folder. It also checks that an override replaces that directory, loses its trailing slashes, and
 * is undone by an empty string.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/ProgramDir.h"

namespace {

class ProgramDirectory : public ::testing::Test {
protected:
    // Clears the override so no later test sees a changed directory.
    void TearDown() override { platform::SetProgramDirectoryOverride(""); }
};

TEST_F(ProgramDirectory, IsTheFolderOfTheRunningProgram) {
    const std::string dir = platform::GetProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    // Canonical paths are compared so symlinks or relative spellings of the same folder still
    // match.
    EXPECT_EQ(std::filesystem::canonical(dir), std::filesystem::canonical(RADVEX_TEST_DIR));
}

TEST_F(ProgramDirectory, OverrideAndRestore) {
    const std::string real = platform::GetProgramDirectory();
    struct Case {
        const char* set;
        std::string expected;
    };
    // Doubled trailing slashes are stripped and relative paths are kept as given. The empty entry
    // comes last, so the loop ends with the real directory restored.
    const Case cases[] = {
        {"/tmp/fixture", "/tmp/fixture"},
        {"/tmp/fixture//", "/tmp/fixture"},
        {"relative/dir/", "relative/dir"},
        {"", real},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        platform::SetProgramDirectoryOverride(c.set);
        EXPECT_EQ(platform::GetProgramDirectory(), c.expected);
    }
}

}  // namespace

#pragma once
#include <string>

namespace platform {

// The folder of the running executable (from /proc/self/exe), without a trailing slash.
std::string GetProgramDirectory();

// Points GetProgramDirectory at another folder (tests); an empty path restores the real one.
void SetProgramDirectoryOverride(const std::string& directory);

}  // namespace platform

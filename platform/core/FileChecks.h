#pragma once
// Questions about a path asked before a command reads or writes through it.
#include <string>

namespace platform {

// True when both paths exist and lead (through links) to the same file: the same device and
// inode, so also two hard links of one file or two spellings of one path.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace platform

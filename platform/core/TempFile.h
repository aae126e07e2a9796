#pragma once
// Temporary files for replacing a file whole: the new content is written into a temporary file
// beside the target and renamed over it. The writer holds a lock on its temporary file for as
// long as it has it open, so a temporary file left by a writer that was killed (the lock goes
// with the process) can be told from one still being written, and the next writer of the same
// target removes it: leftovers never pile up beyond the one a killed save leaves.
#include <sys/types.h>

#include <string>

namespace platform {

// Removes the unlocked temporary files of target left by writers that died, then creates a new,
// empty one beside target (".<name>.<8 random letters>.tmp", created with mode less the umask)
// and locks it. Returns its descriptor and sets tempPath, or -1 with errno set. Keep the
// descriptor open until the temporary file has been renamed over target or removed.
int CreateTempBeside(const std::string& target, mode_t mode, std::string& tempPath);

// Removes the temporary files of target that no living writer holds.
void RemoveStaleTemps(const std::string& target);

}  // namespace platform

#pragma once
// Creating a file that must not replace anything: the content is written into a temporary file
// beside it, synced, and only then given its name, and only if that name is still free. A
// reader never sees a half-written file under the final name, and two writers racing for one
// name never overwrite each other.
#include <cstddef>
#include <string>

namespace platform {

// Writes `size` bytes as the new file `path` (mode 0666 less the umask). Returns 0, or the
// errno of the failure: EEXIST when `path` already exists (nothing is changed then). A failure
// leaves no temporary file behind.
int WriteNewFile(const std::string& path, const void* data, std::size_t size);

// Creates `path` and the folders above it as needed (mode 0700 for new ones: a user's data).
// Returns 0 or the errno of the failure.
int MakeFolders(const std::string& path);

// Whether new files can be made in `folder` (created as MakeFolders does when missing): a file
// is created there and removed again, so every reason a later write would meet is found, a
// file system mounted read-only or one that takes no files as much as the mode bits (which do
// not stop root). Only a lack of space is left to the write itself. Returns 0 or the errno.
int CheckFolderTakesFiles(const std::string& folder);

}  // namespace platform

#pragma once
// Whole files of text (the channel tables' CSV files): read at once, and replaced atomically, so
// a failed or interrupted write leaves the old file whole.
#include <string>

namespace platform {

// False with errno's value in *error when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content, int* error);

// Writes content into a temporary file beside path, flushes it to disk and renames it over
// path. False with errno's value in *error; the old file is then untouched.
bool ReplaceFileContent(const std::string& path, const std::string& content, int* error);

}  // namespace platform

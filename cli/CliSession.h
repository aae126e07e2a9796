#pragma once
// What every radvex-cli command does before its own work: the files it names are checked
// against each other, questions are answered by nobody, messages go to standard error, and the
// program folder's settings must be there.
#include <string>

#include "cli/CliFiles.h"

class CRadvexDoc;

// Refuses a command whose outputs are one of its other files (see CliFiles), installs the
// console desktop's answers and finds setting.ini, saying on standard error when the per-user
// settings cannot be used. On failure prints why and returns the exit code, else kExitOk.
int StartCliSession(const std::string& command, const CliFiles& files);

// Resets doc to a new document without asking and loads path into it. Returns kExitOk, or
// kExitNoInput for a file that cannot be read, or kExitDataErr (with a message) for a file that
// is not a radio data file.
int LoadDataFile(CRadvexDoc& doc, const std::string& path);

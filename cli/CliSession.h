#pragma once
// What every radvex-cli command does before its own work: questions are answered by nobody,
// messages go to standard error, and the program folder's settings must be there.
#include <string>

class CRadvexDoc;

// Installs the console desktop's answers and finds setting.ini; on failure prints why and
// returns the exit code, else kExitOk.
int StartCliSession();

// Resets doc to a new document without asking and loads path into it. Returns kExitOk, or
// kExitNoInput for a file that cannot be read, or kExitDataErr (with a message) for a file that
// is not a radio data file.
int LoadDataFile(CRadvexDoc& doc, const std::string& path);

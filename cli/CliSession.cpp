/*
 * Holds the steps every command shares before its own work. StartCliSession refuses clashing files
 * before it sets the console desktop to answer IDCANCEL and before it looks for setting.ini; a
 * settings warning is only printed. LoadDataFile resets and opens a document, and it tells an
 * unreadable file (66) from a rejected one (65).
 */
#include "cli/CliSession.h"

#include <cstdio>

#include "app/AppPaths.h"
#include "app/AppState.h"
#include "cli/Command.h"
#include "platform/core/ConsoleDesktop.h"
#include "radio/RadvexDoc.h"

int StartCliSession(const std::string& command, const CliFiles& files) {
    if (const int refused = files.Check(command); refused != kExitOk) return refused;
    platform::TheConsoleDesktop().SetDefaultAnswer(IDCANCEL);
    if (!SetupPaths()) {
        std::fprintf(stderr, "Can not find the file setting.ini!\n");
        return kExitNoInput;
    }
    if (const std::string warning = SettingsWarning(); !warning.empty())
        std::fprintf(stderr, "radvex-cli: %s\n", warning.c_str());
    return kExitOk;
}

int LoadDataFile(CRadvexDoc& doc, const std::string& path) {
    SkipClearFlag() = true;
    doc.OnNewDocument();
    if (!doc.OnOpenDocument(path)) return kExitNoInput;
    if (doc.LastLoadRejected()) {
        std::fprintf(stderr, "radvex-cli: %s is not a radio data file\n", path.c_str());
        return kExitDataErr;
    }
    return kExitOk;
}

#pragma once
// radvex-cli's commands. Each command's file registers itself with a static CliCommandRegistrar,
// so adding a command touches only its own file.
#include <string>
#include <vector>

struct CliCommand {
    std::string name;
    std::string usage;  // one line: "show FILE.qmd"
    int (*run)(const std::vector<std::string>& args);  // arguments after the command name
};

void RegisterCliCommand(const CliCommand& command);

struct CliCommandRegistrar {
    explicit CliCommandRegistrar(const CliCommand& command) { RegisterCliCommand(command); }
};

// Exit codes (sysexits where one fits).
enum CliExit : int {
    kExitOk = 0,
    kExitPortError = 1,
    kExitTypeError = 2,
    kExitBlockFailed = 3,
    kExitVerifyFailed = 4,  // the radio does not hold what was written (or what a file holds)
    kExitUsage = 64,
    kExitDataErr = 65,
    kExitNoInput = 66,
    kExitCantCreate = 73,
    kExitInterrupted = 130,
};

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "radvex/Version.h"

namespace {
std::map<std::string, CliCommand>& Commands() {
    static std::map<std::string, CliCommand> commands;
    return commands;
}

bool IsHelpOption(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// The whole usage: asked for with --help it goes to standard output (it is the answer, and a
// reader pipes it into a pager); after a usage error it goes to standard error.
void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const auto& [name, command] : Commands())
        std::fprintf(out, "  radvex-cli %s\n", command.usage.c_str());
    std::fprintf(out, "  radvex-cli COMMAND --help\n"
                      "  radvex-cli --version\n"
                      "\n"
                      "exit codes:\n"
                      "  0    done\n"
                      "  1    no radio answered, or the port cannot be opened\n"
                      "  2    wrong radio type (the identification was incomplete)\n"
                      "  3    the transfer failed partway\n"
                      "  4    the radio does not hold what was written (read-back differs);\n"
                      "       for verify and diff: the two differ\n"
                      "  64   bad arguments\n"
                      "  65   bad data file or CSV\n"
                      "  66   the input cannot be read\n"
                      "  73   the output or the backup cannot be written\n"
                      "  130  interrupted\n");
}
}  // namespace

void RegisterCliCommand(const CliCommand& command) { Commands()[command.name] = command; }

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--version") {
        std::printf("radvex-cli %s\n", RADVEX_VERSION);
        return kExitOk;
    }
    if (IsHelpOption(name) || name == "help") {
        // "help COMMAND" is that command's --help.
        if (name == "help" && argc > 2) {
            auto it = Commands().find(argv[2]);
            if (it == Commands().end()) {
                std::fprintf(stderr, "radvex-cli: unknown command '%s'\n", argv[2]);
                PrintUsage(stderr);
                return kExitUsage;
            }
            std::printf("usage: radvex-cli %s\n", it->second.usage.c_str());
            return kExitOk;
        }
        PrintUsage(stdout);
        return kExitOk;
    }
    auto it = Commands().find(name);
    if (it == Commands().end()) {
        std::fprintf(stderr, "radvex-cli: unknown command '%s'\n", name.c_str());
        PrintUsage(stderr);
        return kExitUsage;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Asking a command for help never runs it, wherever the option stands among its arguments;
    // a file really named like the option is still reachable as ./-h.
    for (const std::string& arg : args) {
        if (IsHelpOption(arg)) {
            std::printf("usage: radvex-cli %s\n", it->second.usage.c_str());
            return kExitOk;
        }
    }
    return it->second.run(args);
}

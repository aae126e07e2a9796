#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/Command.h"

namespace {
std::map<std::string, CliCommand>& Commands() {
    static std::map<std::string, CliCommand> commands;
    return commands;
}

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& [name, command] : Commands())
        std::fprintf(stderr, "  radvex-cli %s\n", command.usage.c_str());
    std::fprintf(stderr,
                 "exit codes:\n"
                 "  0 done; 1 no radio answered; 2 wrong radio type; 3 the transfer failed "
                 "partway;\n"
                 "  4 the radio does not hold what was written (read-back differs; verify, diff:\n"
                 "    the two differ); 64 usage; 65 bad data file or CSV; 66 cannot read input;\n"
                 "  73 cannot write output; 130 interrupted\n");
    return kExitUsage;
}
}  // namespace

void RegisterCliCommand(const CliCommand& command) { Commands()[command.name] = command; }

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Usage();
        return kExitOk;
    }
    auto it = Commands().find(name);
    if (it == Commands().end()) {
        std::fprintf(stderr, "radvex-cli: unknown command '%s'\n", name.c_str());
        return Usage();
    }
    return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
}

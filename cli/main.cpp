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

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& [name, command] : Commands())
        std::fprintf(stderr, "  radvex-cli %s\n", command.usage.c_str());
    return kExitUsage;
}
}  // namespace

void RegisterCliCommand(const CliCommand& command) { Commands()[command.name] = command; }

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string name = argv[1];
    if (name == "--version") {
        std::printf("radvex-cli %s\n", RADVEX_VERSION);
        return kExitOk;
    }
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

/*
 * Handles --version and --help given as the sole argument by printing and returning, and passes
 * every other command line to AfxWinMain with a factory for the application object.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/RadvexApp.h"
#include "radvex/Version.h"

int main(int argc, char** argv) {
    // Answered before any window system is needed, so it works on a console too.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("radvex %s\n", RADVEX_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "usage: radvex [--fleet[=DIR]] [FILE.qmd]\n"
            "  FILE.qmd       open this data file at start-up\n"
            "  --fleet        open the window for programming several radios\n"
            "  --fleet=DIR    the same, with the cables taken from the device links in DIR\n"
            "                 instead of /dev/serial/by-id\n"
            "  --version      print the version and end\n"
            "  --help         print this and end\n");
        return 0;
    }
    // When --version or --help comes with another argument, the command line falls through to here
    // and reaches the application like any other.
    return AfxWinMain(argc, argv, [] { return std::make_unique<CRadvexApp>(); });
}

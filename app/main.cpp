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
    return AfxWinMain(argc, argv, [] { return std::make_unique<CRadvexApp>(); });
}

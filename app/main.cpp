#include <memory>

#include "app/RadvexApp.h"

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv, [] { return std::make_unique<CRadvexApp>(); });
}

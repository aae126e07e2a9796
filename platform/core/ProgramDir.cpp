#include "platform/core/ProgramDir.h"

#include <unistd.h>

#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex& OverrideMutex() {
    static std::mutex m;
    return m;
}

std::string& Override() {
    static std::string dir;
    return dir;
}

std::string WithoutTrailingSlashes(std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string GetProgramDirectory() {
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (!Override().empty()) return Override();
    }
    // A program file replaced while it runs (a rebuild) reads as "<path> (deleted)"; the
    // folder part is still right.
    const std::string exe = ExecutablePath();
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";  // no /proc: the working folder is the best guess
    // The root folder gives "", so that dir + "/setting.ini" still names the right file.
    return exe.substr(0, slash);
}

void SetProgramDirectoryOverride(const std::string& directory) {
    std::lock_guard<std::mutex> lock(OverrideMutex());
    // "/" itself stays "/" here so that the override is not mistaken for "none".
    std::string dir = WithoutTrailingSlashes(directory);
    Override() = dir.empty() && !directory.empty() ? "/" : dir;
}

}  // namespace platform

/*
 * Keeps the installed desktop in an atomic pointer and falls back to one static console desktop
 * while none is installed, so TheDesktop never yields null and SetDesktop reports the console
 * desktop as the previous one in that case. The console desktop prints each message box to
 * standard error and returns its preset answer, fitted to the buttons the box offers. Its file
 * dialogs return their preset paths, and it opens files through xdg-open, waiting for that program
 * to finish.
 */
#include "platform/core/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>

#include "platform/core/ConsoleDesktop.h"

extern char** environ;

namespace platform {

namespace {
std::atomic<Desktop*> g_desktop{nullptr};

const char* ButtonName(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    default: return "?";
    }
}
}  // namespace

int AnswerForType(unsigned type, int wished) {
    const bool affirm = wished == IDOK || wished == IDYES;
    // The low four bits of type choose the buttons, so icon flags (0x10 and up) are ignored.
    // Example: MB_YESNO | MB_ICONQUESTION with wished IDCANCEL is not affirmative and becomes
    // IDNO.
    switch (type & 0x0F) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL: return affirm ? IDOK : IDCANCEL;
    case MB_YESNO: return affirm ? IDYES : IDNO;
    case MB_YESNOCANCEL:
        if (affirm) return IDYES;
        // Yes/No/Cancel keeps IDNO when asked for; any other non-affirmative wish, IDCANCEL
        // included, becomes Cancel.
        return wished == IDNO ? IDNO : IDCANCEL;
    // A type not listed passes the wished answer through unchanged.
    default: return wished;
    }
}

int ConsoleDesktop::MessageBox(const std::string& text, const std::string& caption, unsigned type,
                               CWnd*) {
    const int answer = AnswerForType(type, m_answer);
    if (caption.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Only a box that offers a choice shows which button was taken; an OK-only box has nothing to
    // show.
    if ((type & 0x0F) != MB_OK) std::fprintf(stderr, "  -> %s\n", ButtonName(answer));
    std::fflush(stderr);
    return answer;
}

std::optional<std::string> ConsoleDesktop::GetOpenFileName(const std::string&, const std::string&) {
    return m_openPath;
}

std::optional<std::string> ConsoleDesktop::GetSaveFileName(const std::string&, const std::string&,
                                                           const std::string&) {
    return m_savePath;
}

bool ConsoleDesktop::OpenWithDefaultProgram(const std::string& path) {
    pid_t pid = 0;
    char program[] = "xdg-open";
    // posix_spawnp takes non-const char* arguments, so the path is copied into a string whose
    // buffer lives until the spawn returns.
    std::string arg = path;
    char* argv[] = {program, arg.data(), nullptr};
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A child that was killed by a signal or exited non-zero counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ConsoleDesktop& TheConsoleDesktop() {
    static ConsoleDesktop console;
    return console;
}

Desktop& TheDesktop() {
    // Acquire pairs with the acq_rel exchange in SetDesktop, so a desktop installed on one thread
    // is seen fully built on another.
    Desktop* desktop = g_desktop.load(std::memory_order_acquire);
    return desktop ? *desktop : TheConsoleDesktop();
}

Desktop* SetDesktop(Desktop* desktop) {
    Desktop* previous = g_desktop.exchange(desktop, std::memory_order_acq_rel);
    // A null previous means none was installed, so the console desktop that was answering is
    // returned; passing null here goes back to the console desktop.
    return previous ? previous : &TheConsoleDesktop();
}

}  // namespace platform

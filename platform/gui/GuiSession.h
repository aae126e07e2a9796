#pragma once
// Windows for a program that starts without them (radvex-cli): makes the application object of
// the window layer when none exists yet. Such a program never shows a window, so it runs on the
// offscreen platform unless QT_QPA_PLATFORM names another one; it works without any display.
#include <memory>

namespace platform {

class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

/*
 * Makes a QApplication only when none exists, on the offscreen platform unless QT_QPA_PLATFORM
 * names one.
 */
#include "platform/gui/GuiSession.h"

#include <QApplication>
#include <cstdlib>

namespace platform {

struct GuiSession::Impl {
    // QApplication needs argc and argv valid for its whole life, hence members beside it.
    int argc = 1;
    char name[16] = "radvex-cli";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

GuiSession::GuiSession() : impl_(std::make_unique<Impl>()) {
    if (QApplication::instance()) return;
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if (!platformName || !*platformName) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);
}

GuiSession::~GuiSession() = default;

}  // namespace platform

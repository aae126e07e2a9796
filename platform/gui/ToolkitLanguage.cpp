/*
 * Keeps at most one qtbase translator installed, held in a function-local static together with the
 * locale it was loaded for. Each call removes the previous translator first, so a failed switch
 * leaves the built-in English rather than the old language.
 */
#include "platform/gui/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace platform {
namespace {

struct Installed {
    std::unique_ptr<QTranslator> translator;
    std::string locale;
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

}  // namespace

bool SetToolkitLanguage(const std::string& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    Installed& installed = TheInstalled();
    // Removed from the application before reset destroys it; the locale is cleared so
    // ToolkitLanguage reports English until a new catalogue is in place.
    if (installed.translator) {
        QCoreApplication::removeTranslator(installed.translator.get());
        installed.translator.reset();
        installed.locale.clear();
    }
    if (locale.empty()) return false;
    // qtbase holds the texts of every standard dialog and button the program shows.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QString::fromStdString(locale)), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    // Ownership moves into the static only after installation succeeds; on an earlier return the
    // local unique_ptr deletes the unused translator.
    installed.translator = std::move(translator);
    installed.locale = locale;
    return true;
}

std::string ToolkitLanguage() { return TheInstalled().locale; }

}  // namespace platform

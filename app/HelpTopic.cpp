/*
 * Turns the active language file's path into its help file's path and passes that to the desktop
 * to show a topic or follow a language change.
 */
#include "app/HelpTopic.h"

#include "app/AppPaths.h"
#include "platform/core/Desktop.h"

std::string HelpFileFor(const std::string& languagePath) {
    std::string path = languagePath;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // The dot must come after the last slash: "/a.b/x" has none there and gives "/a.b/x.chm".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return path + ".chm";
}

std::string HelpFilePath() { return HelpFileFor(GetLanguagePath()); }

void ShowHelpTopic(const std::string& topic) {
    platform::TheDesktop().ShowHelp(HelpFilePath(), topic);
}

void FollowHelpLanguage() { platform::TheDesktop().FollowHelpLanguage(HelpFilePath()); }

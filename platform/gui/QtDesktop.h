#pragma once
// The windowed program's desktop: message boxes and file dialogs as Qt dialogs, files and web
// addresses opened with the desktop's default program, help in the program's own help window.
#include "platform/core/Desktop.h"

class QtDesktop : public platform::Desktop {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned type,
                   CWnd* owner = nullptr) override;
    std::optional<std::string> GetOpenFileName(const std::string& filter,
                                               const std::string& defaultExtension) override;
    std::optional<std::string> GetOpenFileNameIn(const std::string& folder,
                                                 const std::string& filter,
                                                 const std::string& defaultExtension) override;
    std::optional<std::string> GetSaveFileName(const std::string& suggestedPath,
                                               const std::string& filter,
                                               const std::string& defaultExtension) override;
    bool OpenWithDefaultProgram(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    // The help window of platform/gui/HelpWindow.h.
    bool ShowHelp(const std::string& chmPath, const std::string& topic) override;
    void FollowHelpLanguage(const std::string& chmPath) override;
};

// "Name(*.ext)|*.ext|Other|*.a;*.b||" as the file dialogs take it: "Name(*.ext) (*.ext);;...".
std::string FilterForFileDialog(const std::string& filter);

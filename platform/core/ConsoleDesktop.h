#pragma once
// The desktop of a program without a window: messages go to standard error, questions take a
// preset answer, file dialogs return a preset path (none: cancelled).
#include <optional>
#include <string>

#include "platform/core/Desktop.h"

namespace platform {

class ConsoleDesktop : public Desktop {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned type,
                   CWnd* owner = nullptr) override;
    std::optional<std::string> GetOpenFileName(const std::string& filter,
                                               const std::string& defaultExtension) override;
    std::optional<std::string> GetSaveFileName(const std::string& suggestedPath,
                                               const std::string& filter,
                                               const std::string& defaultExtension) override;
    bool OpenWithDefaultProgram(const std::string& path) override;

    // The answer a question gets. Nobody is there to confirm, so the default keeps data:
    // Cancel (or No where there is no Cancel). IDOK and IDYES stand for each other, as do
    // IDCANCEL and IDNO, when the box does not offer the button named.
    void SetDefaultAnswer(int answer) { m_answer = answer; }
    int DefaultAnswer() const { return m_answer; }
    void SetOpenFileAnswer(std::optional<std::string> path) { m_openPath = std::move(path); }
    void SetSaveFileAnswer(std::optional<std::string> path) { m_savePath = std::move(path); }

private:
    int m_answer = IDCANCEL;
    std::optional<std::string> m_openPath;
    std::optional<std::string> m_savePath;
};

// The console desktop that TheDesktop() falls back to; the CLI sets its answers here.
ConsoleDesktop& TheConsoleDesktop();

// The button a box of the given type returns for the wished answer (see SetDefaultAnswer).
int AnswerForType(unsigned type, int wished);

}  // namespace platform

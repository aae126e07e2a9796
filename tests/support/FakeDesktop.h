#pragma once
// A desktop for tests: answers questions from a queue, records every message box, file dialog
// and launch, and never blocks. Constructing one installs it; destroying it puts back the
// desktop that was installed before.
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Desktop.h"

class FakeDesktop : public platform::Desktop {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned type = 0;
        CWnd* owner = nullptr;
        int answer = 0;
    };
    struct FileDialog {
        bool save = false;
        std::string suggestedPath;
        std::string filter;
        std::string defaultExtension;
    };

    explicit FakeDesktop(bool install = true) {
        if (install) m_previous = platform::SetDesktop(this), m_installed = true;
    }
    ~FakeDesktop() override {
        if (m_installed) platform::SetDesktop(m_previous);
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // Replies to questions (any box with more than an OK button), taken in order. A plain OK
    // box is answered IDOK without using the queue. An empty queue answers unansweredReply
    // and counts the question in unanswered.
    std::deque<int> answers;
    int unansweredReply = IDCANCEL;
    int unanswered = 0;
    // Called for every box before the queue is consulted; a non-zero result is the answer.
    std::function<int(const Box&)> onMessageBox;

    std::vector<Box> boxes;

    // Replies of the open and save dialogs, in order; an empty queue means cancelled.
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<FileDialog> fileDialogs;

    std::vector<std::string> launched;
    bool launchResult = true;

    // Web and mail addresses handed to the desktop.
    std::vector<std::string> openedUrls;
    // Help shown: the help file and the topic asked for. A test that wants the real help
    // window sets showHelp (for example to HelpWindow::Show); otherwise showHelpResult answers.
    struct HelpCall {
        std::string chmPath;
        std::string topic;
    };
    std::vector<HelpCall> helpShown;
    std::vector<std::string> helpFollowed;
    bool showHelpResult = true;
    std::function<bool(const std::string&, const std::string&)> showHelp;
    std::function<void(const std::string&)> followHelpLanguage;

    // Replies of the print dialog, in order; an empty queue leaves it not answered.
    std::deque<platform::PrintDialogChoice> printAnswers;
    struct PrintDialogCall {
        int minPage = 0;
        int maxPage = 0;
    };
    std::vector<PrintDialogCall> printDialogs;

    std::string applicationName = "Radvex";

    int MessageBox(const std::string& text, const std::string& caption, unsigned type,
                   CWnd* owner = nullptr) override {
        Box box{text, caption, type, owner, 0};
        int answer = onMessageBox ? onMessageBox(box) : 0;
        if (answer == 0) {
            if ((type & 0x0F) == MB_OK) {
                answer = IDOK;
            } else if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            } else {
                answer = unansweredReply;
                ++unanswered;
            }
        }
        box.answer = answer;
        boxes.push_back(box);
        return answer;
    }

    std::optional<std::string> GetOpenFileName(const std::string& filter,
                                               const std::string& defaultExtension) override {
        fileDialogs.push_back({false, {}, filter, defaultExtension});
        return Next(openAnswers);
    }

    // The folder the dialog starts in is kept as its suggested path.
    std::optional<std::string> GetOpenFileNameIn(const std::string& folder,
                                                 const std::string& filter,
                                                 const std::string& defaultExtension) override {
        fileDialogs.push_back({false, folder, filter, defaultExtension});
        return Next(openAnswers);
    }

    std::optional<std::string> GetSaveFileName(const std::string& suggestedPath,
                                               const std::string& filter,
                                               const std::string& defaultExtension) override {
        fileDialogs.push_back({true, suggestedPath, filter, defaultExtension});
        return Next(saveAnswers);
    }

    bool OpenWithDefaultProgram(const std::string& path) override {
        launched.push_back(path);
        return launchResult;
    }

    bool OpenUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }

    bool ShowHelp(const std::string& chmPath, const std::string& topic) override {
        helpShown.push_back({chmPath, topic});
        return showHelp ? showHelp(chmPath, topic) : showHelpResult;
    }

    void FollowHelpLanguage(const std::string& chmPath) override {
        helpFollowed.push_back(chmPath);
        if (followHelpLanguage) followHelpLanguage(chmPath);
    }

    platform::PrintDialogChoice PrintDialog(int minPage, int maxPage, CWnd* = nullptr) override {
        printDialogs.push_back({minPage, maxPage});
        if (printAnswers.empty()) return {};
        auto choice = printAnswers.front();
        printAnswers.pop_front();
        return choice;
    }

    std::string ApplicationName() const override { return applicationName; }

    // How many boxes showed exactly this text.
    int CountText(const std::string& text) const {
        return static_cast<int>(std::count_if(boxes.begin(), boxes.end(),
                                              [&](const Box& b) { return b.text == text; }));
    }
    const Box* LastBox() const { return boxes.empty() ? nullptr : &boxes.back(); }
    void Clear() {
        boxes.clear();
        fileDialogs.clear();
        launched.clear();
        openedUrls.clear();
        helpShown.clear();
        helpFollowed.clear();
        printDialogs.clear();
        unanswered = 0;
    }

private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& queue) {
        if (queue.empty()) return std::nullopt;
        auto value = queue.front();
        queue.pop_front();
        return value;
    }

    platform::Desktop* m_previous = nullptr;
    bool m_installed = false;
};

#pragma once
// The desktop seam: every question, message, file choice, print dialog and launch of another
// program goes through one object. Production installs the Qt desktop (windowed program) or the
// console desktop (radvex-cli); tests install their own, which answers and records.
#include <optional>
#include <string>

// Message box types and results, with the values the program's code is written against.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,  // also the stop icon
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

class CWnd;  // owner of a message box; may be null

namespace platform {

// The print dialog's decision for one print job.
struct PrintDialogChoice {
    enum class Outcome { kNotAnswered, kCancelled, kAccepted };
    Outcome outcome = Outcome::kNotAnswered;
    std::string outputFile;        // accepted: print into this PDF file; empty: the printer
    int fromPage = 0, toPage = 0;  // accepted: the pages to print; 0 and 0: all of them
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // Shows a message box and returns the button chosen (IDOK, IDCANCEL, IDYES, IDNO).
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type,
                           CWnd* owner = nullptr) = 0;
    // filter is "Name(*.ext)|*.ext||" as the document string builds it. Empty result: cancelled.
    virtual std::optional<std::string> GetOpenFileName(const std::string& filter,
                                                       const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> GetSaveFileName(const std::string& suggestedPath,
                                                       const std::string& filter,
                                                       const std::string& defaultExtension) = 0;
    // The same, starting in `folder`. Desktops that cannot choose the folder ask as above.
    virtual std::optional<std::string> GetOpenFileNameIn(const std::string& folder,
                                                         const std::string& filter,
                                                         const std::string& defaultExtension) {
        return GetOpenFileName(filter, defaultExtension);
    }
    // Opens a file with the desktop's default program. Returns false on failure.
    virtual bool OpenWithDefaultProgram(const std::string& path) = 0;
    // Opens a web or mail address (http:, https:, mailto:) with the desktop's program for it.
    virtual bool OpenUrl(const std::string& url) { return OpenWithDefaultProgram(url); }
    // Shows the help file chmPath at topic (a page of the file; "" or a page it lacks: its
    // first page) in the program's one help window, brought to the front. A file that cannot be
    // shown is reported in a message box naming it and why; the result is then false.
    virtual bool ShowHelp(const std::string& chmPath, const std::string& topic) {
        return OpenWithDefaultProgram(chmPath);
    }
    // The interface language changed: an open help window turns to chmPath, the new
    // language's help file, at the page it showed. Without an open help window nothing happens.
    virtual void FollowHelpLanguage(const std::string& chmPath) {}
    // Asks which printer (or PDF file) and which of the pages minPage..maxPage a job prints.
    // Not answered: the windowed layer shows its own print dialog.
    virtual PrintDialogChoice PrintDialog(int minPage, int maxPage, CWnd* owner = nullptr) {
        return {};
    }
    // The application's name, the caption of the framework's own message boxes.
    virtual std::string ApplicationName() const { return "Radvex"; }
};

// The installed desktop. Never null: a console desktop is installed until someone replaces it.
Desktop& TheDesktop();
// Installs a desktop; returns the previous one. The caller keeps ownership.
Desktop* SetDesktop(Desktop* desktop);

}  // namespace platform

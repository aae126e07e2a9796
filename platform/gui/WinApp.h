#pragma once
// CWinApp: the application object. It owns the document templates and the recent-file list,
// answers the application's commands (New, Open, Print Setup, the recent files, Exit), starts
// the program from its command line and runs the event loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CommandMap.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/RecentFileList.h"

class CWnd;
class CFrameWnd;

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };
    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp {
public:
    explicit CWinApp(std::string appName = "Radvex");
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up: true to run, false to end at once.
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance();
    // The event loop, until the main window goes.
    virtual int Run();

    // Commands routed to the application after view, document and frame.
    virtual bool OnCmdMsg(UINT id);
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // Opens a data file into the document; null when it was not opened.
    virtual CDocument* OpenDocumentFile(const std::string& path);

    // The profile: the key name groups the per-user settings (the recent-file list).
    void SetRegistryKey(const std::string& keyName) { m_registryKey = keyName; }
    const std::string& GetRegistryKey() const { return m_registryKey; }
    void LoadStdProfileSettings(std::size_t recentFiles = 4);
    void AddToRecentFileList(const std::string& path);
    CRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }

    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    CDocTemplate* GetFirstDocTemplate() const;

    // The shell: the desktop entry and MIME type installed with the program register the data
    // files; the program itself needs nothing more at run time.
    void EnableShellOpen() {}
    void RegisterShellFileTypes(bool withPrintVerbs = false) {}

    // The arguments after the program name (set by AfxWinMain, or by a test).
    void SetCommandLine(std::vector<std::string> args) { m_args = std::move(args); }
    const std::vector<std::string>& GetCommandLineArgs() const { return m_args; }
    void ParseCommandLine(CCommandLineInfo& info) const;
    bool ProcessShellCommand(const CCommandLineInfo& info);

    const std::string& GetAppName() const { return m_appName; }

    // Called when the main window is destroyed: the event loop ends.
    void OnMainWindowDestroyed();

    CWnd* m_pMainWnd = nullptr;

protected:
    CommandMap m_commands;

private:
    void UpdateRecentFileMenu();
    void OnOpenRecentFile(UINT id);

    std::string m_appName;
    std::string m_registryKey;
    std::vector<std::string> m_args;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    bool m_running = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The program's main: makes the toolkit's application (when there is none yet) and the desktop,
// then the application object from makeApp, runs InitInstance, the event loop and ExitInstance.
int AfxWinMain(int argc, char** argv, const std::function<std::unique_ptr<CWinApp>()>& makeApp);

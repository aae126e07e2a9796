#pragma once
// The application object: start-up, the one serial port, opening files, and the commands of
// the application (New, Open, Print Setup, About, Communication port, Language).
#include <string>

#include "link/ComPort.h"
#include "platform/gui/WinApp.h"

class CRadvexApp : public CWinApp {
public:
    CRadvexApp();
    ~CRadvexApp() override;

    bool InitInstance() override;
    // Opens a data file without the clear question: the document is reset, then loaded.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // Re-labels the menu, then has the document recompute its band limits and refresh its views;
    // an open help window turns to the language's help file.
    void RefreshAll();

    CComPort& GetComPort() { return m_ComPort; }

private:
    void OpenFleetWindowIfAsked();
    void OnAppAbout();
    void OnSettingPort();
    void OnSettingLanguage();

    CComPort m_ComPort;
};

// The running application object, or null.
CRadvexApp* GetRadvexApp();

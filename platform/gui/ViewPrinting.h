#pragma once
// Printing of a view: the print, direct-print and preview commands, the prepare-printing step
// with its print dialog, one job's page loop, and the application's printer set-up. A job calls
// the view's OnPreparePrinting, OnBeginPrinting, OnPrint once per page and OnEndPrinting.
#include <string>

#include "platform/core/WinTypes.h"
#include "platform/gui/PrintInfo.h"

class CView;
class CWnd;

namespace platform {

enum class PrintOutcome { kPrinted, kCancelled, kFailed };

// Runs ID_FILE_PRINT, ID_FILE_PRINT_DIRECT or ID_FILE_PRINT_PREVIEW for the view, reporting a job
// that cannot start in a message box. Returns false for any other command id.
bool RunViewPrintCommand(CView& view, UINT id);

// The framework's prepare-printing step: unless the job is direct or a preview, the print dialog
// chooses the printer (or a PDF file) and the pages. False when the user cancels.
bool DoPreparePrinting(CView& view, CPrintInfo& info);

// One print job: OnPreparePrinting, then the pages into the printer in force or into
// info.m_strOutputFile. On kFailed, error (if given) says why.
PrintOutcome PrintView(CView& view, CPrintInfo& info, std::string* error = nullptr);

// The print preview: OnPreparePrinting, then a modal preview of the pages.
PrintOutcome PreviewView(CView& view, CPrintInfo& info);

// Print Setup: the printer and its paper for the jobs that follow. False when cancelled.
bool PrintSetup(CWnd* owner);

}  // namespace platform

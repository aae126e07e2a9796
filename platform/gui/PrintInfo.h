#pragma once
// CPrintInfo: what one print job or preview carries between the framework's print loop and the
// view's printing overrides.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CPrintInfo {
public:
    // The pages the document has; the print dialog offers this range.
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }

    // The pages the user chose to print; the whole range unless the print dialog narrowed it.
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }
    void SetPageRange(UINT from, UINT to) { m_nFromPage = from, m_nToPage = to; }

    bool m_bPreview = false;          // the job draws into the print preview
    bool m_bDirect = false;           // print without asking: no print dialog
    bool m_bContinuePrinting = true;  // a view may clear it to end the job after a page
    UINT m_nCurPage = 1;              // the page being printed, from 1
    UINT m_nNumPreviewPages = 0;      // pages the preview shows at once (1 or 2); 0: its choice
    CRect m_rectDraw;                 // usable area of the page, in logical units

    // Where the job goes: a PDF file when not empty, else the printer in force. The print dialog
    // fills it; a caller printing directly may set it beforehand.
    std::string m_strOutputFile;

private:
    UINT m_nMinPage = 1, m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 0, m_nToPage = 0;
};

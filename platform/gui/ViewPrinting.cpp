#include "platform/gui/ViewPrinting.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "platform/core/Desktop.h"
#include "platform/core/FrameworkText.h"
#include "platform/gui/DC.h"
#include "platform/gui/View.h"
#include "res/Resource.h"

namespace platform {
namespace {

// The application's printer settings: the printer and paper that Print Setup and the print
// dialog chose last. Each job copies them into a printer of its own.
QPrinter& PrinterSettings() {
    static QPrinter* settings = [] {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        // QPrinter must go before the application object that its print engines belong to.
        qAddPostRoutine([] { delete &PrinterSettings(); });
        return printer;
    }();
    return *settings;
}

QWidget* DialogOwner(CWnd* wnd) {
    if (!wnd || !wnd->IsWindow()) return nullptr;
    CWnd* top = wnd->GetTopLevelParent();
    return top ? top->Widget() : wnd->Widget();
}

// A job's printer: the settings' printer, paper and copies; a PDF file when one is named.
// Drawing starts at the corner of the area the printer can print on, so nothing falls into
// its unprintable border.
void ConfigureJobPrinter(QPrinter& job, const std::string& outputFile) {
    const QPrinter& settings = PrinterSettings();
    if (!outputFile.empty()) {
        job.setOutputFormat(QPrinter::PdfFormat);
        job.setOutputFileName(QString::fromStdString(outputFile));
    } else if (settings.outputFormat() == QPrinter::NativeFormat) {
        job.setPrinterName(settings.printerName());
    } else {
        // No printer: only a file chosen for this job can take it (the preview needs none).
        job.setOutputFormat(QPrinter::PdfFormat);
    }
    job.setPageLayout(settings.pageLayout());
    job.setCopyCount(settings.copyCount());
    job.setColorMode(settings.colorMode());
    job.setDuplex(settings.duplex());
    job.setFullPage(false);
}

// The pages a job prints: the chosen range within the document's, or only the first page of a
// document that does not know how many it has.
std::pair<UINT, UINT> PagesToPrint(const CPrintInfo& info) {
    const UINT minPage = std::max(1u, info.GetMinPage());
    UINT maxPage = std::max(minPage, info.GetMaxPage());
    if (info.GetMaxPage() == 0xFFFF) maxPage = minPage;
    const UINT from = std::clamp(info.GetFromPage(), minPage, maxPage);
    const UINT to = std::clamp(info.GetToPage(), from, maxPage);
    return {from, to};
}

// OnBeginPrinting, OnPrint for each page and OnEndPrinting on one printer.
bool PrintPages(CView& view, CPrintInfo& info, QPrinter& printer, std::string* error) {
    CDC dc;
    if (!dc.CreateFromDevice(&printer)) {
        if (error) {
            if (printer.outputFormat() != QPrinter::PdfFormat)
                *error = FrameworkText("IDS_PRINT_CANNOT_OPEN", "the printer %1 cannot be opened",
                                       {printer.printerName().toStdString()});
            else if (printer.outputFileName().isEmpty())
                *error = FrameworkText("IDS_PRINT_NO_PRINTER",
                                       "no printer is installed and no file was chosen");
            else
                *error = FrameworkText("IDS_PRINT_CANNOT_WRITE", "cannot write %1",
                                       {printer.outputFileName().toStdString()});
        }
        return false;
    }
    dc.SetPrinting(true);

    info.m_bContinuePrinting = true;
    view.OnBeginPrinting(&dc, &info);
    const auto [from, to] = PagesToPrint(info);
    bool ok = true;
    for (UINT page = from; page <= to && info.m_bContinuePrinting; ++page) {
        if (page != from && !printer.newPage()) {
            if (error)
                *error = FrameworkText("IDS_PRINT_NO_PAGE", "the printer did not take another page");
            ok = false;
            break;
        }
        info.m_nCurPage = page;
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        view.OnPrint(&dc, &info);
    }
    view.OnEndPrinting(&dc, &info);
    dc.ReleaseDevice();
    if (ok && printer.printerState() == QPrinter::Error) {
        if (error) *error = FrameworkText("IDS_PRINT_ERROR", "the printer reported an error");
        ok = false;
    }
    return ok;
}

// Without a printer the dialog offers a PDF file: named after the document, beside it (or in
// the home folder for a document never saved).
std::string SuggestedPdfName(const CView& view) {
    const CDocument* doc = view.GetDocument();
    QString dir = QDir::homePath();
    QString name = doc ? QString::fromStdString(doc->GetTitle()) : QString();
    if (doc && !doc->GetPathName().empty()) {
        const QFileInfo file(QString::fromStdString(doc->GetPathName()));
        dir = file.absolutePath();
        name = file.completeBaseName();
    }
    if (name.isEmpty()) name = QStringLiteral("print");
    return QDir(dir).filePath(name + QStringLiteral(".pdf")).toStdString();
}

void ReportPrintFailure(CView& view, const std::string& reason) {
    TheDesktop().MessageBox(FrameworkText("IDS_PRINT_FAILED", "Printing failed: %1.", {reason}),
                            TheDesktop().ApplicationName(), MB_OK | MB_ICONEXCLAMATION, &view);
}

}  // namespace

bool DoPreparePrinting(CView& view, CPrintInfo& info) {
    if (info.m_bPreview || info.m_bDirect) return true;

    const int minPage = static_cast<int>(info.GetMinPage());
    const int maxPage = static_cast<int>(info.GetMaxPage());
    const PrintDialogChoice choice = TheDesktop().PrintDialog(minPage, maxPage, &view);
    switch (choice.outcome) {
        case PrintDialogChoice::Outcome::kCancelled:
            return false;
        case PrintDialogChoice::Outcome::kAccepted:
            info.m_strOutputFile = choice.outputFile;
            info.SetPageRange(choice.fromPage, choice.toPage);
            return true;
        case PrintDialogChoice::Outcome::kNotAnswered:
            break;
    }

    QPrinter& printer = PrinterSettings();
    const bool hadPrinter = printer.outputFormat() == QPrinter::NativeFormat;
    const QString previousPrinter = printer.printerName();
    if (!hadPrinter) printer.setOutputFileName(QString::fromStdString(SuggestedPdfName(view)));
    QPrintDialog dialog(&printer, DialogOwner(&view));
    dialog.setMinMax(minPage, maxPage);
    dialog.setFromTo(minPage, maxPage);
    printer.setPrintRange(QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.printRange() == QPrinter::PageRange)
        info.SetPageRange(printer.fromPage(), printer.toPage());
    else
        info.SetPageRange(0, 0);
    info.m_strOutputFile.clear();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        info.m_strOutputFile = printer.outputFileName().toStdString();
        // A file is chosen per job: the printer in force stays the one that was.
        if (hadPrinter) printer.setPrinterName(previousPrinter);
    }
    return true;
}

PrintOutcome PrintView(CView& view, CPrintInfo& info, std::string* error) {
    if (!view.OnPreparePrinting(&info)) return PrintOutcome::kCancelled;
    QPrinter job(QPrinter::HighResolution);
    ConfigureJobPrinter(job, info.m_strOutputFile);
    if (CDocument* doc = view.GetDocument())
        job.setDocName(QString::fromStdString(doc->GetTitle()));
    return PrintPages(view, info, job, error) ? PrintOutcome::kPrinted : PrintOutcome::kFailed;
}

PrintOutcome PreviewView(CView& view, CPrintInfo& info) {
    info.m_bPreview = true;
    if (!view.OnPreparePrinting(&info)) return PrintOutcome::kCancelled;
    QPrinter printer(QPrinter::HighResolution);
    ConfigureJobPrinter(printer, std::string());
    QPrintPreviewDialog preview(&printer, DialogOwner(&view));
    if (auto* widget = preview.findChild<QPrintPreviewWidget*>()) {
        if (info.m_nNumPreviewPages == 1) widget->setViewMode(QPrintPreviewWidget::SinglePageView);
        if (info.m_nNumPreviewPages == 2) widget->setViewMode(QPrintPreviewWidget::FacingPagesView);
    }
    // The preview draws on its own printer, and again into the real one when the user prints
    // from it; each drawing is a whole pass of the view's printing.
    bool failed = false;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
        CPrintInfo pass = info;
        std::string error;
        if (!PrintPages(view, pass, *target, &error)) {
            failed = true;
            ReportPrintFailure(view, error);
        }
    });
    preview.exec();
    return failed ? PrintOutcome::kFailed : PrintOutcome::kPrinted;
}

bool RunViewPrintCommand(CView& view, UINT id) {
    CPrintInfo info;
    switch (id) {
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT: {
            info.m_bDirect = id == ID_FILE_PRINT_DIRECT;
            std::string error;
            if (PrintView(view, info, &error) == PrintOutcome::kFailed)
                ReportPrintFailure(view, error);
            return true;
        }
        case ID_FILE_PRINT_PREVIEW:
            PreviewView(view, info);
            return true;
        default:
            return false;
    }
}

bool PrintSetup(CWnd* owner) {
    QPrinter& printer = PrinterSettings();
    QPrintDialog dialog(&printer, DialogOwner(owner));
    // Setting up chooses the printer and its paper; it prints nothing, so no page range, and
    // its button says OK rather than Print.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            QDialogButtonBox standard(QDialogButtonBox::Ok);
            ok->setText(standard.button(QDialogButtonBox::Ok)->text());
        }
    }
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform

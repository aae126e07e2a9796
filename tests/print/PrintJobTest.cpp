// The print job itself, with a view that records what the job asks of it: the order of the
// four printing steps, the pages, the print dialog's choices and the failures a user must see.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/PrintInfo.h"
#include "platform/gui/View.h"
#include "platform/gui/ViewPrinting.h"
#include "print/PdfText.h"
#include "res/Resource.h"
#include "support/FakeDesktop.h"

namespace fs = std::filesystem;
using platform::PrintDialogChoice;
using platform::PrintOutcome;

namespace {

// Prints "Page N" on each page and notes every step; it says how many pages it has.
class RecordingView : public CView {
public:
    // Handed to SetMaxPage during preparation, so the print dialog offers pages 1 to this value;
    // the first test checks that maxPage equals it.
    UINT pages = 1;
    // Zero never stops the job early, because the check in OnPrint treats zero as false.
    UINT stopAfter = 0;  // clears m_bContinuePrinting after this page
    // Each step is appended in the order the job calls it, and the tests compare the whole vector,
    // so a missing, extra or reordered step fails.
    std::vector<std::string> steps;

    // The page count is set before DoPreparePrinting so the dialog it opens already knows the
    // range; a cancelled dialog leaves "prepare" as the only step.
    bool OnPreparePrinting(CPrintInfo* info) override {
        steps.push_back("prepare");
        info->SetMaxPage(pages);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override {
        // Recording whether the device reports IsPrinting lets the print cases expect "begin
        // printing" and so tell a printer device from any other.
        steps.push_back(dc->IsPrinting() ? "begin printing" : "begin");
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        steps.push_back("page " + std::to_string(info->m_nCurPage));
        // The text drawn at the origin is read back from the PDF by PageTexts. For example, view
        // page 2 printed as the first PDF page reads "1:Page 2".
        dc->TextOut(0, 0, "Page " + std::to_string(info->m_nCurPage));
        // The page that sets the flag is still drawn, and "end" must still follow it.
        if (stopAfter && info->m_nCurPage == stopAfter) info->m_bContinuePrinting = false;
    }
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override { steps.push_back("end"); }
};

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is unique to this process and test name, so concurrent or repeated runs never
        // share a PDF. Removing it first clears anything a crashed run left behind.
        dir = fs::temp_directory_path() /
              ("radvex-printjob-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        pdf = (dir / "out.pdf").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A range of 0 to 0 means no range was chosen, so the "all pages" case prints every page.
    PrintDialogChoice Accept(const std::string& file, int from = 0, int to = 0) {
        return {PrintDialogChoice::Outcome::kAccepted, file, from, to};
    }

    // Each run becomes "page:text", where page is the PDF page counted from 1, not the view's page
    // number.
    std::vector<std::string> PageTexts() {
        std::vector<std::string> texts;
        for (const auto& run : pdftext::Runs(pdftext::Read(pdf)))
            texts.push_back(std::to_string(run.page) + ":" + run.text);
        return texts;
    }

    // The fake desktop answers print dialogs from printAnswers in turn, records each dialog it
    // showed in printDialogs, and records each message box in boxes.
    FakeDesktop desktop;
    RecordingView view;
    fs::path dir;
    std::string pdf;
};

TEST_F(PrintJobTest, PrintRunsTheStepsInOrderForThePagesChosen) {
    struct Case {
        const char* name;
        UINT pages, stopAfter;
        int from, to;
        std::vector<std::string> steps;
        std::vector<std::string> printed;
    };
    // Worked case: "range past the end" has 2 pages and a range of 2 to 9. Only page 2 is printed,
    // landing on PDF page 1, and "end" still runs.
    const Case cases[] = {
        {"all pages",
         3,
         0,
         0,
         0,
         {"prepare", "begin printing", "page 1", "page 2", "page 3", "end"},
         {"1:Page 1", "2:Page 2", "3:Page 3"}},
        {"a range",
         3,
         0,
         2,
         3,
         {"prepare", "begin printing", "page 2", "page 3", "end"},
         {"1:Page 2", "2:Page 3"}},
        {"range past the end",
         2,
         0,
         2,
         9,
         {"prepare", "begin printing", "page 2", "end"},
         {"1:Page 2"}},
        {"view ends the job",
         3,
         1,
         0,
         0,
         {"prepare", "begin printing", "page 1", "end"},
         {"1:Page 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.steps.clear();
        view.pages = c.pages;
        view.stopAfter = c.stopAfter;
        // Removing the previous case's PDF makes PageCount and PageTexts read only this case's
        // output; otherwise a job that wrote nothing would pass on stale pages.
        fs::remove(pdf);
        desktop.printAnswers.push_back(Accept(pdf, c.from, c.to));
        // Clearing the dialogs makes index 0 this case's own dialog.
        desktop.printDialogs.clear();

        ASSERT_TRUE(view.OnCmdMsg(ID_FILE_PRINT));

        EXPECT_EQ(view.steps, c.steps);
        ASSERT_EQ(desktop.printDialogs.size(), 1u);
        EXPECT_EQ(desktop.printDialogs[0].minPage, 1);
        EXPECT_EQ(desktop.printDialogs[0].maxPage, int(c.pages));
        // pdfinfo's page count and the text read back must agree on the number of pages printed.
        EXPECT_EQ(pdftext::PageCount(pdf), int(c.printed.size()));
        EXPECT_EQ(PageTexts(), c.printed);
        // A successful job shows no message box at all.
        EXPECT_TRUE(desktop.boxes.empty());
    }
}

TEST_F(PrintJobTest, CancelledDialogPrintsNothing) {
    // A cancelled answer still names the file, so the missing PDF shows that nothing was written,
    // not merely that no file was named.
    desktop.printAnswers.push_back({PrintDialogChoice::Outcome::kCancelled, pdf, 0, 0});
    ASSERT_TRUE(view.OnCmdMsg(ID_FILE_PRINT));
    EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(PrintJobTest, DirectPrintAsksNothing) {
    CPrintInfo info;
    // A direct job takes its output file from the info and shows no dialog. The view's default of
    // one page prints a single "Page 1".
    info.m_bDirect = true;
    info.m_strOutputFile = pdf;
    std::string error;
    // Streaming the error makes a failure show the job's own message.
    EXPECT_EQ(platform::PrintView(view, info, &error), PrintOutcome::kPrinted) << error;
    EXPECT_TRUE(desktop.printDialogs.empty());
    EXPECT_EQ(PageTexts(), std::vector<std::string>{"1:Page 1"});
}

// A job that cannot start is never reported as printed: the user is told, and the view's
// printing never begins on a device that is not there.
TEST_F(PrintJobTest, JobThatCannotStartIsReported) {
    // The parent folder is never created, so the file cannot be opened for writing.
    const std::string unwritable = (dir / "no such folder" / "out.pdf").string();
    desktop.printAnswers.push_back(Accept(unwritable));
    ASSERT_TRUE(view.OnCmdMsg(ID_FILE_PRINT));
    EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
    ASSERT_EQ(desktop.boxes.size(), 1u);
    // The message must name the path it could not write.
    EXPECT_NE(desktop.boxes[0].text.find(unwritable), std::string::npos) << desktop.boxes[0].text;
    // The 0xF0 mask keeps only the icon bits of the message box type.
    EXPECT_EQ(desktop.boxes[0].type & 0xF0u, unsigned(MB_ICONEXCLAMATION));

    // The same failure reached through PrintView without a dialog returns kFailed and fills in the
    // error text instead of showing a box.
    CPrintInfo info;
    info.m_bDirect = true;
    info.m_strOutputFile = unwritable;
    std::string error;
    EXPECT_EQ(platform::PrintView(view, info, &error), PrintOutcome::kFailed);
    EXPECT_FALSE(error.empty());
}

TEST_F(PrintJobTest, DirectPrintWithoutAnyPrinterIsReported) {
    // With a printer present, a direct print would go to it instead of failing.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    ASSERT_TRUE(view.OnCmdMsg(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(desktop.printDialogs.empty());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_NE(desktop.boxes[0].text.find("no printer"), std::string::npos) << desktop.boxes[0].text;
}

TEST_F(PrintJobTest, PreviewShowsAsManyPagesAtOnceAsTheViewAsks) {
    // The preview page count is set before delegating, so the base class's preparation still
    // records "prepare" and sets the page count.
    class PreviewingView : public RecordingView {
    public:
        UINT previewPages = 0;
        bool OnPreparePrinting(CPrintInfo* info) override {
            info->m_nNumPreviewPages = previewPages;
            return RecordingView::OnPreparePrinting(info);
        }
    };
    struct Case {
        UINT previewPages;
        QPrintPreviewWidget::ViewMode mode;
    };
    // Two preview pages should show the pages facing each other; one should show a single page.
    for (const Case& c : {Case{2, QPrintPreviewWidget::FacingPagesView},
                          Case{1, QPrintPreviewWidget::SinglePageView}}) {
        SCOPED_TRACE(c.previewPages);
        PreviewingView preview;
        preview.pages = 2;
        preview.previewPages = c.previewPages;

        int shownPages = -1;
        // AllPagesView matches neither case, so a callback that never read the widget fails the
        // mode check.
        QPrintPreviewWidget::ViewMode shownMode = QPrintPreviewWidget::AllPagesView;
        bool seen = false;
        // A zero-delay timer fires once the modal preview's own event loop runs. It reads the
        // widget, then rejects the dialog so that OnCmdMsg can return. If no preview dialog is
        // active, seen stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) {
                shownPages = widget->pageCount();
                shownMode = widget->viewMode();
            }
            dialog->reject();
        });
        ASSERT_TRUE(preview.OnCmdMsg(ID_FILE_PRINT_PREVIEW));
        ASSERT_TRUE(seen) << "no preview was shown";
        // A preview needs no printer choice, so no print dialog may be recorded.
        EXPECT_TRUE(desktop.printDialogs.empty()) << "a preview asks for no printer";
        EXPECT_EQ(shownPages, 2);
        EXPECT_EQ(shownMode, c.mode);
        // Even a preview closed without printing must run the job from "prepare" through to "end".
        ASSERT_FALSE(preview.steps.empty());
        EXPECT_EQ(preview.steps.front(), "prepare");
        EXPECT_EQ(preview.steps.back(), "end");
    }
}

TEST_F(PrintJobTest, OtherCommandsAreNotPrinting) {
    // A command outside printing must return false and must not reach any of the view's printing
    // steps.
    EXPECT_FALSE(platform::RunViewPrintCommand(view, ID_FILE_SAVE));
    EXPECT_TRUE(view.steps.empty());
}

}  // namespace

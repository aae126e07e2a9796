// The printout of the form, printed to PDF through the print command and read back with its
// word positions: the date line, the settings block in three columns, the heading row and the
// channels in use directly below each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/AppState.h"
#include "editor/RadvexView.h"
#include "lang/LangString.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/FrameWnd.h"
#include "print/PdfText.h"
#include "radio/DtmfCodec.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"
#include "support/FakeDesktop.h"

namespace fs = std::filesystem;
using pdftext::TextRun;
using platform::PrintDialogChoice;

namespace {

constexpr int kLine = 28;  // height of a text line and of the heading row, in page units
constexpr int kRow = 21;   // height of a channel row

// One printed line: the runs of text that share a baseline, left to right.
struct Line {
    // The line's y is the yMin of the first run placed in it, and later runs are measured against
    // that value; it is never averaged.
    double y = 0;
    std::vector<TextRun> runs;
    // An index past the last run yields an empty string, so tests can compare a missing column
    // without going out of range.
    std::string Text(size_t i) const { return i < runs.size() ? runs[i].text : std::string(); }
};

// Runs on other pages are skipped. Each run joins the first line whose y is within 1 point of its
// yMin; for example, runs at 100.2 and 100.8 share a line, but one at 102 starts a new one. Runs
// are then sorted left to right, and lines top to bottom.
std::vector<Line> Lines(const std::vector<TextRun>& runs, int page = 1) {
    std::vector<Line> lines;
    for (const TextRun& run : runs) {
        if (run.page != page) continue;
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const Line& l) { return std::abs(l.y - run.yMin) <= 1.0; });
        if (it == lines.end()) {
            lines.push_back({run.yMin, {}});
            it = lines.end() - 1;
        }
        it->runs.push_back(run);
    }
    for (Line& line : lines)
        std::sort(line.runs.begin(), line.runs.end(),
                  [](const TextRun& a, const TextRun& b) { return a.xMin < b.xMin; });
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.y < b.y; });
    return lines;
}

// pdftotext drops the blanks at the end of a line's text.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Gives the local date as yyyy-mm-dd, for comparison with the first ten characters of the printed
// date line.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

class RadvexPrintTest : public ::testing::Test {
protected:
    // SetUp copies the data files into a per-test folder, selects English in the copied settings,
    // and points the program directory there before SetupPaths, so the test reads the copies
    // rather than the source data.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("radvex-print-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path data = fs::path(RADVEX_SOURCE_DIR) / "data";
        for (const char* file : {"setting.ini", "english.lang", "chinese.lang"})
            fs::copy_file(data / file, dir / file);
        ASSERT_TRUE(platform::WritePrivateProfileString("setup", "language", "english",
                                                        (dir / "setting.ini").string()));
        platform::SetProgramDirectoryOverride(dir.string());
        ASSERT_TRUE(SetupPaths());

        // Building the template gives a document, a frame and a view. The document is opened with
        // an empty path, and the test then takes the frame's active view as the one that prints.
        docTemplate = CSingleDocTemplate::Make<CRadvexDoc, CFrameWnd, CRadvexView>(IDR_MAINFRAME);
        SkipClearFlag() = true;
        ASSERT_NE(docTemplate->OpenDocumentFile("", false), nullptr);
        doc = static_cast<CRadvexDoc*>(docTemplate->GetDocument());
        ASSERT_NE(docTemplate->GetFrame(), nullptr);
        view = static_cast<CRadvexView*>(docTemplate->GetFrame()->GetActiveView());
        ASSERT_NE(view, nullptr);
        pdf = (dir / "printout.pdf").string();
    }

    // Documents are closed before the template is released, and the directory override is cleared
    // before the folder is deleted, so the next test starts from its own copies.
    void TearDown() override {
        if (docTemplate) docTemplate->CloseAll();
        docTemplate.reset();
        platform::SetProgramDirectoryOverride("");
        fs::remove_all(dir);
    }

    // The printout is drawn from the view, so document setters show up in it only after the views
    // are updated.
    void Refresh() { doc->UpdateAllViews(nullptr); }

    // Both values of the flag get the same frequency text.
    void UseChannel(int n, const std::string& freq) {
        doc->SetFreqText(n, true, freq);
        doc->SetFreqText(n, false, freq);
    }

    // Prints through the File > Print command, the print dialog choosing the PDF file.
    std::vector<Line> Print(int pages = 1) {
        // The answer queued here chooses the PDF with no page range, so every page prints. The
        // runs are kept in a member so that tests can also read page 2 afterwards.
        fs::remove(pdf);
        desktop.printAnswers.push_back({PrintDialogChoice::Outcome::kAccepted, pdf, 0, 0});
        EXPECT_TRUE(docTemplate->GetFrame()->RouteCommand(ID_FILE_PRINT));
        EXPECT_TRUE(desktop.boxes.empty()) << desktop.boxes.front().text;
        EXPECT_EQ(pdftext::PageCount(pdf), pages);
        runs = pdftext::Runs(pdftext::Read(pdf));
        return Lines(runs);
    }

    // Points per page unit, from the five settings lines that are kLine apart.
    static double Scale(const std::vector<Line>& lines) {
        return (lines.at(5).y - lines.at(1).y) / (4.0 * kLine);
    }

    std::string Entry(UINT label, const std::string& value) {
        // An empty value leaves "label : " with a trailing blank that pdftotext would not print,
        // so trimming turns it into "label :".
        return Trimmed(LangResource(label) + " : " + value);
    }

    // The settings block as the form shows this document, line by line and column by column.
    std::vector<std::vector<std::string>> ExpectedSettings() {
        auto yesNo = [](int bit) { return LangString(bit ? "IDS_YES" : "IDS_NO"); };
        // An index outside the list gives an empty value, so the entry prints as the bare label
        // and colon.
        auto entry = [](const std::vector<std::string>& list, int i) {
            return i >= 0 && i < int(list.size()) ? list[i] : std::string();
        };
        const auto keys = LangList("MonitorKey");
        BYTE dtmf[5];
        doc->GetDtmfCode(dtmf);
        const int timeout = doc->GetTxTimeout();
        const int fm = doc->GetFmFreqIndex();
        // The index counts tenths of a megahertz from 87. For example, 15 gives 87 + 1 = 88 and
        // remainder 5, producing "88M5"; 0 gives "87M0".
        const std::string fmText = std::to_string(87 + fm / 10) + "M" + std::to_string(fm % 10);
        return {
            {Entry(IDC_BEEP, yesNo(doc->GetBeep())), Entry(IDC_DTMF_LABEL, DtmfCodeToText(dtmf)),
             Entry(IDC_SQUELCH_LABEL, std::to_string(doc->GetSquelchLevel()))},
            {Entry(IDC_SIDEKEY1_LABEL, entry(keys, doc->GetSideKey1())),
             Entry(IDC_SIDEKEY2_LABEL, entry(keys, doc->GetSideKey2())),
             Entry(IDC_SCAN_FUNCTION, yesNo(doc->GetScanFunction()))},
            {Entry(IDC_VOICE_LABEL,
                   entry(LangList("VoiceAnnunciation"), doc->GetVoiceAnnunciation())),
             Entry(IDC_TXTIMEOUT_LABEL,
                   timeout ? std::to_string(30 * timeout) : LangString("IDS_OFF")),
             Entry(IDC_BATTERY_SAVE, yesNo(doc->GetBatterySave()))},
            {Entry(IDC_FMFREQ_LABEL, fmText),
             Entry(IDC_VOXLEVEL_LABEL, std::to_string(doc->GetVoxLevel() + 1)),
             Entry(IDC_FM_RADIO, yesNo(doc->GetFmRadio()))},
            {Entry(IDC_VOICE_FUNCTION, yesNo(doc->GetVoiceFunction())),
             Entry(IDC_VOX, yesNo(doc->GetVox()))},
        };
    }

    void ExpectSettingsBlock(const std::vector<Line>& lines) {
        const auto expected = ExpectedSettings();
        ASSERT_GE(lines.size(), 6u);
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("settings line " + std::to_string(i + 1));
            std::vector<std::string> printed;
            // Comparing whole vectors of runs makes two entries merged into one run, or one entry
            // split in two, fail just as a wrong value would.
            for (const TextRun& run : lines[i + 1].runs) printed.push_back(run.text);
            EXPECT_EQ(printed, expected[i]);
        }
    }

    FakeDesktop desktop;
    fs::path dir;
    std::unique_ptr<CSingleDocTemplate> docTemplate;
    CRadvexDoc* doc = nullptr;
    CRadvexView* view = nullptr;
    std::string pdf;
    std::vector<TextRun> runs;
};

TEST_F(RadvexPrintTest, DocumentWithoutChannelsPrintsDateSettingsAndHeadingsOnOnePage) {
    const auto lines = Print();
    ASSERT_EQ(desktop.printDialogs.size(), 1u);
    EXPECT_EQ(desktop.printDialogs[0].minPage, 1);
    EXPECT_EQ(desktop.printDialogs[0].maxPage, 1);

    // The date line, five settings lines, the heading row: nothing else.
    ASSERT_EQ(lines.size(), 7u);
    ASSERT_EQ(lines[0].runs.size(), 1u);
    const std::string date = lines[0].Text(0);
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d{2}-\d{2} [A-Za-z]+ \d{2}:\d{2})")))
        << date;
    EXPECT_EQ(date.substr(0, 10), Today());

    ExpectSettingsBlock(lines);

    // Neighbouring headings may stand closer than a column gap, so compare the row's words.
    std::string headings, printed;
    // Both sides are joined with single blanks. The check then holds whether or not pdftotext
    // merged neighbouring headings into one run.
    for (int c = 0; c <= 10; ++c) headings += (c ? " " : "") + LangChText(c);
    for (const TextRun& run : lines[6].runs) printed += (printed.empty() ? "" : " ") + run.text;
    EXPECT_EQ(printed, headings);
}

TEST_F(RadvexPrintTest, SettingsColumnsStartAtTheirOffsets) {
    const auto lines = Print();
    ASSERT_GE(lines.size(), 6u);
    const double scale = Scale(lines);
    // This lower bound catches lines that were grouped wrongly, which would give a tiny or
    // negative scale and make every offset check meaningless.
    ASSERT_GT(scale, 0.3);
    // Every offset is measured from the first settings entry, so the page margin itself does not
    // matter.
    const double left = lines[1].runs.at(0).xMin;
    EXPECT_NEAR(lines[0].runs.at(0).xMin, left, 1.0) << "the date line starts at the margin";
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("settings line " + std::to_string(i));
        ASSERT_EQ(lines[i].runs.size(), 3u);
        EXPECT_NEAR(lines[i].runs[0].xMin, left, 1.0);
        // The middle and right columns start 300 and 600 page units from the left, converted to
        // points by the scale.
        EXPECT_NEAR(lines[i].runs[1].xMin - left, 300 * scale, 1.0);
        EXPECT_NEAR(lines[i].runs[2].xMin - left, 600 * scale, 1.0);
    }
    // The fifth line has no middle entry: its second entry is in the right column.
    ASSERT_EQ(lines[5].runs.size(), 2u);
    EXPECT_NEAR(lines[5].runs[1].xMin - left, 600 * scale, 1.0);
    // Every text line is one line high.
    EXPECT_NEAR(lines[1].y - lines[0].y, kLine * scale, 0.5);
}

// Each check box prints its own value: a box ticked alone prints "Yes" in its own entry and
// nowhere else, so no entry shows another box's member.
TEST_F(RadvexPrintTest, EachCheckBoxPrintsItsOwnMember) {
    struct Case {
        const char* name;
        // A null setter stands for the case where no box is ticked.
        void (CRadvexDoc::*set)(int);
    };
    const Case cases[] = {
        {"none", nullptr},
        {"beep", &CRadvexDoc::SetBeep},
        {"battery saver", &CRadvexDoc::SetBatterySave},
        {"FM radio", &CRadvexDoc::SetFmRadio},
        {"voice function", &CRadvexDoc::SetVoiceFunction},
        {"scan function", &CRadvexDoc::SetScanFunction},
        {"VOX function", &CRadvexDoc::SetVox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing every box first leaves only the current case's box ticked, whatever the
        // previous case set.
        for (const Case& other : cases)
            if (other.set) (doc->*other.set)(0);
        if (c.set) (doc->*c.set)(1);
        Refresh();
        const auto lines = Print();
        ExpectSettingsBlock(lines);
        int yes = 0;
        for (const TextRun& run : runs)
            if (run.text.size() > 6 && run.text.substr(run.text.size() - 6) == " : Yes") ++yes;
        EXPECT_EQ(yes, c.set ? 1 : 0);
    }
}

// The labels and list texts are the form's, so they print in the language the form shows.
TEST_F(RadvexPrintTest, SettingsPrintInTheActiveLanguage) {
    for (const char* language : {"chinese", "english"}) {
        SCOPED_TRACE(language);
        // Switching the language file and then updating the views relabels the form before it
        // prints.
        SetLanguagePath((dir / (std::string(language) + ".lang")).string());
        Refresh();
        const auto lines = Print();
        ExpectSettingsBlock(lines);
        std::string headings, printed;
        for (int c = 0; c <= 10; ++c) headings += LangChText(c);
        for (const TextRun& run : lines.at(6).runs) printed += run.text;
        // Blanks are removed on both sides because Runs inserts one wherever pdftotext split
        // words. Those splits need not match the blanks inside the heading texts, especially in
        // Chinese.
        printed.erase(std::remove(printed.begin(), printed.end(), ' '), printed.end());
        headings.erase(std::remove(headings.begin(), headings.end(), ' '), headings.end());
        EXPECT_EQ(printed, headings);
    }
}

TEST_F(RadvexPrintTest, YesAndNoComeFromTheLanguageFile) {
    const fs::path lang = dir / "english.lang";
    // The copied English file gets new Yes and No texts and a new label for the fifth line's first
    // entry. The printout is expected to pick these up without any other step.
    ASSERT_TRUE(platform::WritePrivateProfileString("String", "IDS_YES", "Ja", lang.string()));
    ASSERT_TRUE(platform::WritePrivateProfileString("String", "IDS_NO", "Nein", lang.string()));
    ASSERT_TRUE(
        platform::WritePrivateProfileString("Resource", "1028", "Sprachfunktion", lang.string()));
    doc->SetVoiceFunction(1);
    doc->SetVox(0);
    Refresh();
    const auto lines = Print();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5].Text(0), "Sprachfunktion : Ja");
    EXPECT_EQ(lines[5].Text(1), LangResource(IDC_VOX) + " : Nein");
}

TEST_F(RadvexPrintTest, OnlyChannelsInUseArePrintedEachDirectlyBelowThePrevious) {
    UseChannel(1, "435.12500");
    UseChannel(3, "446.00000");
    Refresh();
    const auto lines = Print();
    // Nine lines: the date, five settings lines, the headings and the two channels in use, since
    // channel 2 prints nothing.
    ASSERT_EQ(lines.size(), 9u);
    const double scale = Scale(lines);
    const Line& headings = lines[6];
    const Line& first = lines[7];
    const Line& second = lines[8];
    EXPECT_EQ(first.Text(0), "1");
    EXPECT_EQ(first.Text(1), "435.12500");
    EXPECT_EQ(second.Text(0), "3");
    EXPECT_EQ(second.Text(1), "446.00000");
    // The heading row is kLine high and each channel row kRow: the texts, centred in their
    // rows, are half of each apart; channel 2 leaves no gap.
    EXPECT_NEAR(first.y - headings.y, (kLine + kRow) / 2.0 * scale, 0.8);
    EXPECT_NEAR(second.y - first.y, kRow * scale, 0.5);
}

TEST_F(RadvexPrintTest, SixteenChannelsFitOnePage) {
    for (int n = 1; n <= CRadvexDoc::kChannels; ++n) {
        char freq[16];
        // This gives frequencies 431.12500 through 446.12500, one per channel.
        std::snprintf(freq, sizeof freq, "%d.%05d", 430 + n, 12500);
        UseChannel(n, freq);
    }
    Refresh();
    const auto lines = Print();
    EXPECT_EQ(desktop.printDialogs.at(0).maxPage, 1);
    // All channels plus the date, settings and headings lines fit on a single page, which the
    // dialog's maxPage of 1 also confirms.
    ASSERT_EQ(lines.size(), 7u + CRadvexDoc::kChannels);
    const double scale = Scale(lines);
    for (int n = 1; n <= CRadvexDoc::kChannels; ++n) {
        SCOPED_TRACE(n);
        const Line& row = lines[6 + n];
        EXPECT_EQ(row.Text(0), std::to_string(n));
        if (n > 1) {
            EXPECT_NEAR(row.y - lines[5 + n].y, kRow * scale, 0.5);
        }
    }
}

// More channels in use than a page holds (a table longer than this radio's): 35 a page, each
// page with the date line and the headings, the settings only on the first.
TEST_F(RadvexPrintTest, ThirtyFiveChannelsAPage) {
    // These edits go straight to the view's grid without Refresh, so the printout is taken from
    // the grid as it stands.
    CGridCtrl& grid = view->m_Grid;
    ASSERT_TRUE(grid.SetRows(42));
    for (int r = 1; r < 42; ++r) {
        grid.SetRowHeight(r, kRow);
        // Row 20 is not in use: 40 rows are, 35 on the first page and 5 on the second.
        for (int c = 0; c <= 1; ++c) {
            grid.SetCellFormat(r, c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            // Column 0 holds the row number and column 1 the frequency; row 20 gets no frequency.
            grid.SetCellText(r, c, c == 0 ? std::to_string(r) : r == 20 ? "" : "435.12500");
        }
    }
    // Rows 1 to 41 without row 20 make 40 in use. Rows 1 to 19 and 21 to 36 give 19 + 16 = 35 on
    // page one, and rows 37 to 41 go on page two.
    const auto first = Print(2);
    EXPECT_EQ(desktop.printDialogs.at(0).maxPage, 2);
    const double scale = Scale(first);
    ASSERT_EQ(first.size(), 7u + 35);
    EXPECT_EQ(first[7].Text(0), "1");
    // Index 7 + 18 is row 19, and the next line is already row 21 because row 20 is skipped.
    EXPECT_EQ(first[7 + 18].Text(0), "19");
    EXPECT_EQ(first[7 + 19].Text(0), "21");
    EXPECT_EQ(first.back().Text(0), "36");

    // The runs kept by Print cover every page, so page 2 is grouped from them without printing
    // again.
    const auto second = Lines(runs, 2);
    // Page 2 holds the date, the headings and five channel rows, with no settings.
    ASSERT_EQ(second.size(), 2u + 5);
    EXPECT_TRUE(std::regex_match(second[0].Text(0), std::regex(R"(\d{4}-\d{2}-\d{2} .+)")));
    EXPECT_EQ(second[1].Text(0), LangChText(0));
    // The headings stand one line below the date as they stand one below the settings.
    EXPECT_NEAR(second[1].y - second[0].y, first[6].y - first[5].y, 0.5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second[2 + i].Text(0), std::to_string(37 + i));
        // Only the first row after the headings is (kLine + kRow) / 2 below them; each later row
        // is a full kRow below the one before.
        EXPECT_NEAR(second[2 + i].y - second[1 + i].y, (i ? kRow : (kLine + kRow) / 2.0) * scale,
                    0.8);
    }
}

// Where no printer is installed, the print dialog's own PDF choice takes the job, proposing a
// file named after the data file beside it.
TEST_F(RadvexPrintTest, PrintDialogPrintsToThePdfFileItChose) {
    // With a printer present, the dialog would not default to its PDF choice.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    // The proposed name keeps the data file's folder and base name with a .pdf extension, so the
    // expected value is customer.pdf beside customer.qmd.
    doc->SetPathName((dir / "customer.qmd").string());
    QString proposed;
    // Nothing is queued in the fake desktop here, and the timer callback answers the real print
    // dialog. It records the proposed name, overwrites the "filename" field with the test's PDF
    // and accepts.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* file = dialog->findChild<QLineEdit*>("filename")) {
            proposed = file->text();
            file->setText(QString::fromStdString(pdf));
        }
        dialog->accept();
    });
    fs::remove(pdf);
    EXPECT_TRUE(docTemplate->GetFrame()->RouteCommand(ID_FILE_PRINT));
    EXPECT_EQ(proposed.toStdString(), (dir / "customer.pdf").string());
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(pdftext::PageCount(pdf), 1);
    // No channels are in use, so only the seven base lines are printed.
    EXPECT_EQ(Lines(pdftext::Runs(pdftext::Read(pdf))).size(), 7u);
}

TEST_F(RadvexPrintTest, PreviewShowsTheOnePage) {
    // One channel in use still fits on one page, so the preview should show a single page in
    // single-page view.
    UseChannel(2, "435.12500");
    Refresh();
    int pages = -1;
    QPrintPreviewWidget::ViewMode mode = QPrintPreviewWidget::AllPagesView;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) {
            pages = widget->pageCount();
            mode = widget->viewMode();
        }
        dialog->reject();
    });
    EXPECT_TRUE(docTemplate->GetFrame()->RouteCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(mode, QPrintPreviewWidget::SinglePageView);
    EXPECT_TRUE(desktop.printDialogs.empty());
    EXPECT_TRUE(desktop.boxes.empty());
}

// radvex-cli print: the same printout from a data file, without any display.
class CliPrintTest : public RadvexPrintTest {
protected:
    // The display variables are removed so the tool has to print without a display. stderr is
    // merged into the output so that refusals can be read.
    int RunCli(const std::string& args) {
        const std::string cli = std::string(RADVEX_BIN_DIR) + "/radvex-cli";
        int status = 0;
        cliOutput = pdftext::Run(
            "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
            "LC_ALL=C.UTF-8 " +
                pdftext::Quote(cli) + " print " + args + " 2>&1",
            &status);
        // Run returns the wait status from pclose; a tool killed by a signal yields -1 instead of
        // an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string cliOutput;
};

TEST_F(CliPrintTest, PrintsADataFileWithoutADisplay) {
    UseChannel(1, "435.12500");
    UseChannel(3, "446.00000");
    const std::string qmd = (dir / "radio.qmd").string();
    // The document is saved to a data file first, because the tool reads only from disk.
    ASSERT_TRUE(doc->OnSaveDocument(qmd));
    ASSERT_EQ(RunCli(pdftext::Quote(qmd) + " " + pdftext::Quote(pdf)), 0) << cliOutput;
    EXPECT_EQ(pdftext::PageCount(pdf), 1);
    const auto lines = Lines(pdftext::Runs(pdftext::Read(pdf)));
    ASSERT_EQ(lines.size(), 9u);
    // The fixture selected English, so the tool's printout uses the English label.
    EXPECT_EQ(lines[1].Text(2), "Squelch level : 3");
    EXPECT_EQ(lines[7].Text(1), "435.12500");
    EXPECT_EQ(lines[8].Text(0), "3");
}

TEST_F(CliPrintTest, RefusesWhatItCannotPrint) {
    const std::string notData = (dir / "not-data.qmd").string();
    // A file made only of 'x' characters gives the tool a readable file that is not valid data.
    std::ofstream(notData) << std::string(4144, 'x');
    const std::string good = (dir / "radio.qmd").string();
    ASSERT_TRUE(doc->OnSaveDocument(good));
    struct Case {
        const char* name;
        std::string args;
        int exit;
    };
    // Each way of failing expects its own exit code, and none of them may leave a PDF behind.
    const Case cases[] = {
        {"no arguments", "", 64},
        {"no output", pdftext::Quote(good), 64},
        {"missing file", pdftext::Quote((dir / "missing.qmd").string()) + " " + pdftext::Quote(pdf),
         66},
        {"not a data file", pdftext::Quote(notData) + " " + pdftext::Quote(pdf), 65},
        {"unwritable output",
         pdftext::Quote(good) + " " + pdftext::Quote((dir / "no dir" / "out.pdf").string()), 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the PDF before each case makes the existence check below reflect only this
        // case's run.
        fs::remove(pdf);
        EXPECT_EQ(RunCli(c.args), c.exit) << cliOutput;
        // Every refusal must print something that explains it.
        EXPECT_FALSE(cliOutput.empty()) << "a refusal says why";
        EXPECT_FALSE(fs::exists(pdf));
    }
}

}  // namespace

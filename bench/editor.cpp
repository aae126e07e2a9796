// The form view's costs that a user feels: one full refresh of the view (what a new
// document, a file load, a radio read, a band or language change runs: settings panel, the
// sixteen channels of the table, the tone list), one commit of an edited cell (a frequency
// typed into a channel in use, with the transmit frequency following), the undo of a paste of
// all sixteen channels, and the import of a CSV file of sixteen channels (read, checked,
// applied, recorded for undo and shown); the last two also as a share of a 60 Hz frame. Each
// figure is per call, in wall time and in this thread's CPU time, and as a multiple of one look-up in the language
// file measured in the same run, since the refresh looks every text up in that file. Also a
// language switch of the whole window: menu, settings panel, table and tone list relabelled
// (without the one write of the choice to the settings file). Where a figure has a target,
// `target_us` shows it and `of_target` the share of it used: under 1 means met.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <cstring>
#include <vector>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppPaths.h"
#include "app/AppState.h"
#include "editor/RadvexView.h"
#include "lang/LangString.h"
#include "lang/TranslateWindow.h"
#include "platform/core/ProgramDir.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/Clipboard.h"
#include "radio/ChannelTable.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"

namespace {

double CpuMicros() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}
double WallMicros() {
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A program folder with the shipped settings and English texts, and a document of sixteen
// channels in use shown in the form.
class Form {
public:
    Form() {
        char pattern[] = "/tmp/radvex-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        m_dir = pattern;
        namespace fs = std::filesystem;
        const fs::path data = fs::path(RADVEX_SOURCE_DIR) / "data";
        // Aged like installed files: a file modified moments ago is read afresh at every
        // look-up until it is two seconds old.
        for (const char* name : {"setting.ini", "english.lang", "chinese.lang"}) {
            fs::copy_file(data / name, fs::path(m_dir) / name);
            fs::last_write_time(fs::path(m_dir) / name,
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        platform::SetProgramDirectoryOverride(m_dir);
        if (!SetupPaths()) std::abort();
        SetLanguagePath(m_dir + "/english.lang");
        m_template = CSingleDocTemplate::Make<CRadvexDoc, CFrameWnd, CRadvexView>(IDR_MAINFRAME);
        SkipClearFlag() = true;
        if (!m_template->OpenDocumentFile("")) std::abort();
        doc = static_cast<CRadvexDoc*>(m_template->GetDocument());
        view = dynamic_cast<CRadvexView*>(m_template->GetFrame()->GetActiveView());
        const char* tones[4] = {"67.0", "D023N", "88.5", "D754I"};
        for (int n = 1; n <= 16; ++n) {
            const std::string f = std::to_string(400 + n) + ".125";
            doc->SetFreqText(n, true, f);
            doc->SetFreqText(n, false, f);
            doc->SetToneText(n, true, tones[n % 4]);
            doc->SetToneText(n, false, tones[(n + 1) % 4]);
        }
        doc->UpdateAllViews(nullptr);
        QWidget* window = m_template->GetFrame()->Widget();
        QApplication::setActiveWindow(window);
        for (int i = 0; i < 20 && !window->isActiveWindow(); ++i) QApplication::processEvents();
    }
    const std::string& dir() const { return m_dir; }
    CFrameWnd* frame() const { return m_template->GetFrame(); }
    ~Form() {
        m_template.reset();
        platform::SetProgramDirectoryOverride("");
        std::filesystem::remove_all(m_dir);
    }
    CRadvexDoc* doc = nullptr;
    CRadvexView* view = nullptr;

private:
    std::string m_dir;
    std::unique_ptr<CSingleDocTemplate> m_template;
};

// Made on first use and gone before the application object: the window's teardown needs it.
std::unique_ptr<Form>& FormHolder() {
    static std::unique_ptr<Form> form;
    return form;
}

Form& TheForm() {
    if (!FormHolder()) FormHolder() = std::make_unique<Form>();
    return *FormHolder();
}

double LookupMicros() {
    double best = 1e18;
    for (int round = 0; round < 5; ++round) {
        const double start = WallMicros();
        for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(LangString("IDS_WIDE"));
        best = std::min(best, (WallMicros() - start) / 50);
    }
    return best;
}

// The measured part of each iteration: its wall and CPU times add up over the run, and its
// wall time is the iteration's time.
class Timing {
public:
    explicit Timing(benchmark::State& state) : state_(state) {}

    template <class Work>
    void Measure(Work&& work) {
        const double w0 = WallMicros(), c0 = CpuMicros();
        work();
        const double w = WallMicros() - w0;
        cpu += CpuMicros() - c0;
        wall += w;
        state_.SetIterationTime(w / 1e6);
    }

    double wall = 0, cpu = 0;

private:
    benchmark::State& state_;
};

void Report(benchmark::State& state, const Timing& timing, double targetMicros = 0) {
    const double wall = timing.wall, cpu = timing.cpu;
    const double n = double(state.iterations());
    const double lookup = LookupMicros();
    state.counters["wall_us"] = wall / n;
    state.counters["cpu_us"] = cpu / n;
    state.counters["lookup_us"] = lookup;
    state.counters["in_lookups"] = wall / n / lookup;
    if (targetMicros > 0) {
        state.counters["target_us"] = targetMicros;
        state.counters["of_target"] = wall / n / targetMicros;
    }
}

void BM_FullViewRefresh(benchmark::State& state) {
    Form& form = TheForm();
    Timing timing(state);
    for (auto _ : state) timing.Measure([&] { form.view->OnUpdate(nullptr, 0); });
    Report(state, timing, 1000);
}

// What the language dialog's OK does to the window: the texts of the other language for the
// menu and for everything the view shows.
void BM_LanguageSwitch(benchmark::State& state) {
    Form& form = TheForm();
    // The menu is relabelled on the application's main window.
    static CWinApp app;
    app.m_pMainWnd = form.frame();
    if (!form.frame()->GetMenu()) {
        state.SkipWithError("the window has no menu to relabel");
        return;
    }
    const std::string languages[2] = {form.dir() + "/chinese.lang", form.dir() + "/english.lang"};
    Timing timing(state);
    int i = 0;
    for (auto _ : state) {
        timing.Measure([&] {
            SetLanguagePath(languages[i++ % 2]);
            TranslateMenu();
            form.doc->ReloadFromImage();
        });
    }
    SetLanguagePath(languages[1]);
    app.m_pMainWnd = nullptr;
    Report(state, timing, 20000);
}

// A frequency typed over channel 5's receive frequency (both equal, so the transmit frequency
// follows), committed by the focus going back to the grid.
void BM_FrequencyCellCommit(benchmark::State& state) {
    Form& form = TheForm();
    CRadvexView* view = form.view;
    auto* editor = qobject_cast<QLineEdit*>(view->m_edFreq.Widget());
    Timing timing(state);
    int i = 0;
    for (auto _ : state) {
        view->m_Grid.SetFocus();
        view->m_Grid.EditCell(5, 1);
        editor->setText((i++ % 2) ? "435.125" : "436.25");
        timing.Measure([&] { view->m_Grid.SetFocus(); });
        if (view->m_edFreq.IsWindowVisible() || form.doc->GetFreqText(5, false).empty()) {
            state.SkipWithError("the edit was not committed");
            break;
        }
    }
    Report(state, timing);
}

constexpr double kFrameMicros = 1e6 / 60;

// Report, with the wall time of an iteration also as a share of a 60 Hz frame.
void ReportInFrames(benchmark::State& state, const Timing& timing) {
    Report(state, timing);
    state.counters["in_frames"] = timing.wall / double(state.iterations()) / kFrameMicros;
}

// Sixteen channels of the current band, different for each k, as the table shows them.
std::string Plan(CRadvexDoc& doc, int k, char separator) {
    CRadvexDoc scratch;
    std::memcpy(scratch.GetImage(), doc.GetImage(), CRadvexDoc::kImageSize);
    std::vector<int> all;
    for (int n = 1; n <= 16; ++n) {
        const std::string f = std::to_string(430 + n) + (k % 2 ? ".5" : ".25");
        scratch.SetFreqText(n, true, f);
        scratch.SetFreqText(n, false, f);
        scratch.SetToneText(n, true, k % 2 ? "D023N" : "67.0");
        all.push_back(n);
    }
    return WriteChannelTable(scratch, all, separator);
}

void BM_UndoOfAFullPaste(benchmark::State& state) {
    Form& form = TheForm();
    CRadvexView* view = form.view;
    Timing timing(state);
    int k = 0;
    for (auto _ : state) {
        platform::SetClipboardText(Plan(*form.doc, k++, kClipboardSeparator));
        view->m_Grid.SetCurrentCell(1, 1);
        view->OnEditPaste();
        timing.Measure([&] { view->OnEditUndo(); });
    }
    ReportInFrames(state, timing);
}

void BM_ImportOfSixteenChannels(benchmark::State& state) {
    Form& form = TheForm();
    CRadvexDoc* doc = form.doc;
    const std::string plans[2] = {Plan(*doc, 0, kCsvSeparator), Plan(*doc, 1, kCsvSeparator)};
    Timing timing(state);
    // The library runs this function more than once: the plans keep alternating across runs,
    // so every import changes all sixteen channels.
    static int k = 0;
    for (auto _ : state) {
        static std::string why;  // outlives the run, which keeps a pointer to it
        why.clear();
        timing.Measure([&] {
            const ChannelTableRead read =
                ReadChannelCsv(*doc, plans[k++ % 2], doc->GetLowerLimit(), doc->GetUpperLimit());
            if (!read.Ok() || !ApplyChannelTable(*doc, read)) {
                why = read.Ok() ? "the import changed nothing"
                                : DescribeTableMessage(read.errors[0], &EnglishTableFormat);
                return;
            }
            doc->SetModifiedFlag(true);
            doc->RecordUndoStep();
            doc->UpdateAllViews(nullptr, 0);
        });
        if (!why.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
    ReportInFrames(state, timing);
}

BENCHMARK(BM_UndoOfAFullPaste)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportOfSixteenChannels)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullViewRefresh)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanguageSwitch)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrequencyCellCommit)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FormHolder().reset();
    return 0;
}

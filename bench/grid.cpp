// One full paint of the grid: the channel table (17 x 11) and a large grid (1000 x 50) scrolled
// to its middle. Each figure comes with the number of cells the paint drew and its ratio to a
// bare paint of a window of the same size in the same run (a fill of the whole client area).
// Times are the painting thread's CPU time, so other work on the machine does not distort them.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "grid/GridCtrl.h"
#include "platform/gui/DC.h"
#include "platform/gui/SysInfo.h"
#include "platform/gui/Wnd.h"

namespace {

// Thread CPU time: other work on the machine does not count against the paint.
double NowMicros() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

class BareWnd : public CWnd {
public:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(r, GetSysColor(COLOR_WINDOW));
    }
};

double RenderMicros(QWidget* w, QImage& image, int repeat) {
    std::vector<double> t;
    for (int i = 0; i < repeat; ++i) {
        const double start = NowMicros();
        w->render(&image);
        t.push_back(NowMicros() - start);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Median time of a bare paint of a window of that size.
double BarePaintMicros(int width, int height) {
    BareWnd bare;
    bare.Create("", CRect(0, 0, width, height), nullptr, 0);
    bare.ShowWindow(SW_SHOW);
    QImage image(width, height, QImage::Format_RGB32);
    RenderMicros(bare.Widget(), image, 20);
    return RenderMicros(bare.Widget(), image, 200);
}

void ShapeChannelTable(CGridCtrl& g) {
    g.SetRows(17);
    g.SetColumns(11);
    g.SetFixedRows(1);
    g.SetFixedColumns(1);
    const int widths[11] = {40, 95, 60, 95, 60, 50, 50, 50, 50, 50, 50};
    for (int c = 0; c < 11; ++c) g.SetColumnWidth(c, widths[c]);
    g.SetRowHeight(0, 28);
    for (int r = 1; r < 17; ++r) g.SetRowHeight(r, 21);
    for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 11; ++c) {
            g.SetCellFormat(r, c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            g.SetCellText(r, c, r == 0 ? "Heading" : c == 0 ? std::to_string(r) : "146.52500");
        }
}

void ShapeLarge(CGridCtrl& g) {
    g.SetDrawing(false, false);
    g.SetRows(1000);
    g.SetColumns(50);
    g.SetFixedRows(1);
    g.SetFixedColumns(1);
    for (int c = 0; c < 50; ++c) g.SetColumnWidth(c, 60);
    for (int r = 0; r < 1000; ++r) {
        g.SetRowHeight(r, 21);
        for (int c = 0; c < 50; ++c) {
            g.SetCellFormat(r, c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            g.SetCellText(r, c, std::to_string(r) + ":" + std::to_string(c));
        }
    }
}

void RunPaint(benchmark::State& state, bool large) {
    const int width = large ? 800 : 700, height = large ? 600 : 420;
    CWnd parent;
    parent.Create("", CRect(0, 0, width, height), nullptr, 0);
    CGridCtrl grid;
    if (large)
        ShapeLarge(grid);
    else
        ShapeChannelTable(grid);
    grid.Create(CRect(0, 0, width, height), &parent, 1016);
    grid.SetDrawing(true, true);
    parent.ShowWindow(SW_SHOW);
    if (large) {
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, grid.GetScrollLimit(SB_VERT) / 2));
        grid.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, grid.GetScrollLimit(SB_HORZ) / 2));
    }
    QImage image(grid.Widget()->size(), QImage::Format_RGB32);
    const double bare = BarePaintMicros(width, height);

    double total = 0;
    for (auto _ : state) {
        const double start = NowMicros();
        grid.Widget()->render(&image);
        total += NowMicros() - start;
        benchmark::DoNotOptimize(image.constBits());
    }
    const double perCall = total / double(state.iterations());
    state.counters["cells"] = grid.CellsDrawnInLastPaint();
    state.counters["us_per_paint"] = perCall;
    state.counters["us_per_cell"] = perCall / std::max(1, grid.CellsDrawnInLastPaint());
    state.counters["bare_us"] = bare;
    state.counters["ratio_to_bare"] = perCall / bare;
    const CCellID topLeft = grid.GetTopleftNonFixedCell();
    state.SetLabel("first shown cell " + std::to_string(topLeft.row) + "," +
                   std::to_string(topLeft.col));
}

void BM_PaintChannelTable(benchmark::State& state) { RunPaint(state, false); }
void BM_PaintLargeGridScrolledToMiddle(benchmark::State& state) { RunPaint(state, true); }

BENCHMARK(BM_PaintChannelTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintLargeGridScrolledToMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Start-up of the program to its first painted main window, and the memory it holds then, next
// to a bare Qt window with the same menus and a channel-sized table (16 x 11), started the same
// way in the same run. Both run as fresh processes of this executable, so loading the same
// libraries costs both the same; the figures are medians of alternating rounds, the time ratio
// the median of each round's ratio. The target is
// on wall time; the CPU time beside it shows how much of a difference is other work on the
// machine.
//
// Usage: bench_startup [rounds]. The children are this program with --child radvex <folder> or
// --child bare.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/RadvexApp.h"
#include "bench/ChildProcess.h"
#include "platform/core/ProgramDir.h"
#include "platform/gui/WinApp.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTimeTarget = 1.15;
constexpr double kMemoryTarget = 1.20;

// The resident set of this process, in KiB, from /proc.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Reports to the parent once the first paint of a window has run to its end: the paint of a
// window and all its children is one pass, so a call queued from inside it runs after it.
class FirstPaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", ResidentKiB());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool reported_ = false;
};

bool g_watchPaint = false;

void InstallWatch() {
    if (g_watchPaint) qApp->installEventFilter(new FirstPaintWatch);
}
Q_COREAPP_STARTUP_FUNCTION(InstallWatch)

int RunBare(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    const auto* menu = FindMenuTemplate(IDR_MAINFRAME);
    for (const auto& popup : *menu) {
        QMenu* m = window.menuBar()->addMenu(QString::fromStdString(popup.text));
        for (const auto& item : popup.children) {
            if (item.IsSeparator())
                m->addSeparator();
            else
                m->addAction(QString::fromStdString(item.text));
        }
    }
    auto* table = new QTableWidget(16, 11);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 11; ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::number(r * 11 + c)));
    window.setCentralWidget(table);
    window.resize(800, 600);
    window.show();
    return app.exec();
}

int RunRadvex(int argc, char** argv, const std::string& folder) {
    platform::SetProgramDirectoryOverride(folder);
    char* args[] = {argv[0], nullptr};
    (void)argc;
    return AfxWinMain(1, args, [] { return std::make_unique<CRadvexApp>(); });
}

struct Sample {
    double ms = 0;
    double cpuMs = 0;  // user and system time of the child, less disturbed by other work
    long rssKiB = 0;
};

bool RunChild(const std::string& self, const std::vector<std::string>& args, Sample& sample) {
    std::string line;
    const auto start = Clock::now();
    // Qt's notes about the offscreen platform are the same for both and not figures.
    const pid_t pid = bench::SpawnReadingLine(self, args, true, line);
    if (pid < 0) return false;
    sample.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    sample.cpuMs = bench::CpuMillis(usage);
    if (line.rfind("painted ", 0) != 0) return false;
    sample.rssKiB = std::atol(line.c_str() + 8);
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        g_watchPaint = true;
        if (std::strcmp(argv[2], "bare") == 0) return RunBare(1, argv);
        if (std::strcmp(argv[2], "radvex") == 0 && argc >= 4) return RunRadvex(argc, argv, argv[3]);
        return 64;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

    // A program folder as installed: the shipped settings and texts, not modified lately.
    char pattern[] = "/tmp/radvex-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string folder = pattern;
    namespace fs = std::filesystem;
    const fs::path data = fs::path(RADVEX_SOURCE_DIR) / "data";
    for (const char* name : {"setting.ini", "english.lang", "chinese.lang"}) {
        fs::copy_file(data / name, fs::path(folder) / name);
        fs::last_write_time(fs::path(folder) / name,
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    const std::string self = bench::SelfPath();
    std::vector<double> bareMs, radvexMs, bareCpu, radvexCpu, bareRss, radvexRss;
    bool ok = true;
    for (int i = 0; i < rounds && ok; ++i) {
        Sample bare, radvex;
        // Alternating the order spreads what the machine does meanwhile over both.
        if (i % 2 == 0) {
            ok = RunChild(self, {"--child", "bare"}, bare) &&
                 RunChild(self, {"--child", "radvex", folder}, radvex);
        } else {
            ok = RunChild(self, {"--child", "radvex", folder}, radvex) &&
                 RunChild(self, {"--child", "bare"}, bare);
        }
        bareMs.push_back(bare.ms);
        radvexMs.push_back(radvex.ms);
        bareCpu.push_back(bare.cpuMs);
        radvexCpu.push_back(radvex.cpuMs);
        bareRss.push_back(double(bare.rssKiB));
        radvexRss.push_back(double(radvex.rssKiB));
    }
    fs::remove_all(folder);
    if (!ok) {
        std::fprintf(stderr, "bench_startup: a child did not report its first paint\n");
        return 1;
    }
    // The ratio of each round's pair, run back to back, then their median: a machine that
    // speeds up or slows down between rounds moves both of a pair alike.
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < radvexMs.size(); ++i) pairRatios.push_back(radvexMs[i] / bareMs[i]);
    const double t = Median(pairRatios);
    const double m = Median(radvexRss) / Median(bareRss);
    std::printf("start-up to the first painted window: radvex %.1f ms, bare Qt window %.1f ms, "
                "ratio %.3f (target %.2f) %s\n",
                Median(radvexMs), Median(bareMs), t, kTimeTarget, t <= kTimeTarget ? "ok" : "MISSED");
    const double c = Median(radvexCpu) / Median(bareCpu);
    std::printf("  its CPU time (user + system): radvex %.1f ms, bare Qt window %.1f ms, ratio "
                "%.3f\n",
                Median(radvexCpu), Median(bareCpu), c);
    std::printf("resident memory then: radvex %.0f KiB, bare Qt window %.0f KiB, ratio %.3f "
                "(target %.2f) %s\n",
                Median(radvexRss), Median(bareRss), m, kMemoryTarget,
                m <= kMemoryTarget ? "ok" : "MISSED");
    std::printf(
        "(medians of %d alternating rounds, wall time from spawn to the report; the time "
        "ratio is the median of the rounds' ratios)\n",
        rounds);
    return 0;
}

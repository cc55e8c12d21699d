// Figures of the desktop application, run headless (offscreen platform): the worker/view
// bridge under a window drag, a configuration reaching the screen, start-up and memory.
#include "app/CWZirazarApp.h"
#include "app/CWZirazarMainWndw.h"
#include "app/CWZirazarWorkers.h"
#include "bridge/CWWindowHub.h"
#include "bridge/CWWindowWorker.h"
#include "core/CWUIThread.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "views/CWFrameCanvas.h"
#include "views/CWWorkerView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Creates the application once on first call. The platform variable must be set before
// QApplication is constructed to take effect. argc and argv are static because QApplication keeps
// referring to them for its whole life. LC_NUMERIC is reset to "C" afterwards because Qt on Unix
// sets the locale from the environment, which could change the decimal separator used in number
// parsing.
QApplication& App() {
    static int argc = 1;
    static char name[] = "AppBench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return created;
    }();
    return *app;
}

// A worker that needs 20 ms per redraw and notes when it drew which width.
class SlowWorker : public CWWindowWorker {
public:
    explicit SlowWorker(CWWindowHub& hub) : CWWindowWorker(hub, "Slow", CHRect{0, 0, 100, 100}) {}
    // Stop runs here, while the counters that DrawClient writes still exist.
    ~SlowWorker() override { Stop(); }
    // These are atomics because the drawing thread writes them while the benchmark thread polls
    // them.
    std::atomic<int> redraws{0};
    std::atomic<int> lastWidth{0};
    std::atomic<Clock::rep> lastDrawEnd{0};

protected:
    void DrawClient(QImage& image) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++redraws;
        lastWidth = image.width();
        lastDrawEnd = Clock::now().time_since_epoch().count();
    }
};

// 100 resizes 2 ms apart against a 20 ms redraw: how late the last size is drawn after the drag.
void BM_DragAgainstSlowWorker(benchmark::State& state) {
    App();
    CWWindowHub hub;
    for (auto _ : state) {
        SlowWorker worker(hub);
        worker.Start();
        // The 50 ms wait lets the worker start and finish its first draws before the baseline
        // redraw count is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int before = worker.redraws;
        Clock::time_point lastPut;
        // Widths run from 201 to 300, each 2 ms apart. Drawing every one of them at 20 ms each
        // would take 2 s, so the redraws counter shows how many sizes were actually drawn.
        for (int i = 1; i <= 100; ++i) {
            auto geometry = std::make_unique<CWViewGeometry>();
            geometry->windowRect = CHRect{0, 0, 200 + i, 200};
            geometry->clientWidth = 200 + i;
            geometry->clientHeight = 200;
            worker.GetQueue().PutCoalesced(MsgViewResize, std::move(geometry), 1);
            lastPut = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Width 300 is the size put at i = 100, the last one of the drag.
        while (worker.lastWidth != 300)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto lastDraw = Clock::time_point(Clock::duration(worker.lastDrawEnd.load()));
        // This measures from the last put to the end of the draw that showed it, so it includes
        // that draw's own 20 ms.
        state.counters["last_size_late_ms"] =
            std::chrono::duration<double, std::milli>(lastDraw - lastPut).count();
        state.counters["redraws"] = worker.redraws - before;
        worker.Stop();
        QCoreApplication::processEvents(); // the frames posted meanwhile
    }
}
// UseRealTime is needed because the main thread spends most of the run asleep, which CPU time
// would not count.
BENCHMARK(BM_DragAgainstSlowWorker)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up to the first painted main window and to all six workers ready; then a configuration
// sent to the visible configuration window until its frame is painted; resident memory.
void BM_StartupAndConfigToScreen(benchmark::State& state) {
    App();
    QTemporaryDir home;
    // Pointing the config home at an empty temporary directory makes each start-up begin from
    // defaults and leaves the user's settings untouched.
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CWZirazarApp app;
        app.InitInstance();
        // repaint paints synchronously, so the first counter includes the first paint.
        app.MainWindow()->repaint();
        state.counters["launch_to_painted_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        while (!app.MainWindow()->WindowsReady())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["launch_to_ready_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;

        // The loop after the next call waits until the published frame has the canvas's size.
        CWUIThread& config = app.Workers().Thread(WorkerConfig);
        config.SetParam(5, true);
        CWWorkerView* view = app.MainWindow()->View(WorkerConfig);
        while (view->Frame().image.size() != view->Canvas()->size())
            QCoreApplication::processEvents();
        CHAD936XBBConfig record;
        record.BBPLLRate = 983'040'000;
        double total = 0;
        constexpr int kRounds = 50;
        for (int i = 0; i < kRounds; ++i) {
            // The value changes each round (1,000,000 to 1,000,049), so every SetParam carries a
            // new configuration.
            record.TxInputRate = 1'000'000 + i;
            // The serial is taken before sending; a change in it marks the frame drawn for this
            // configuration, and that frame is then painted synchronously.
            const auto serial = view->Frame().serial;
            QElapsedTimer sent;
            sent.start();
            config.SetParam(1, record);
            while (view->Frame().serial == serial)
                QCoreApplication::processEvents();
            view->Canvas()->repaint();
            total += static_cast<double>(sent.nsecsElapsed()) / 1e6;
        }
        state.counters["config_to_painted_ms"] = total / kRounds;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) state.counters["rss_kB"] = std::stod(line.substr(6));
        // Events are pumped until HasEnded, so the app is destroyed only after it has fully shut
        // down.
        app.Shutdown();
        while (!app.HasEnded())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
BENCHMARK(BM_StartupAndConfigToScreen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The response windows as a user sees them: a worker thread draws, the view on the main thread
// paints the published frame. Each figure runs from the main thread's action to the paint that
// shows its result. Run with QT_QPA_PLATFORM=offscreen on a machine without a display.
#include "bridge/CWWindowHub.h"
#include "dsp/CHCArrayFD.h"
#include "plot/CWPlotCFDWndw.h"
#include "plot/threads/CWZirazarPlotThread.h"
#include "plot/threads/CWZirazarPlotView.h"
#include "views/CWFrameCanvas.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "PlotWindowBench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

// A low-pass-like response over 0..20 MHz whose group delay rises from delay by 100 ns across
// the band, as a real chain's does. (A perfectly constant delay would show only the float
// rounding of the phase, a trace that fills the plot from edge to edge.)
std::unique_ptr<CHCArrayFD> MakeResponse(int n, double cornerHz, double delay) {
    constexpr double kDelayRiseSeconds = 100e-9;
    constexpr double kSpanHz = 20e6;
    std::vector<CHComplex> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double f = kSpanHz * i / (n - 1);
        const double magnitude = 1.0 / std::sqrt(1.0 + std::pow(f / cornerHz, 8));
        const double phase =
            -2 * std::numbers::pi * (f * delay + f * f * kDelayRiseSeconds / (2 * kSpanHz));
        points.emplace_back(magnitude * std::cos(phase), magnitude * std::sin(phase));
    }
    auto response = std::make_unique<CHCArrayFD>();
    response->Set(points.data(), n, 0.0, kSpanHz / (n - 1));
    return response;
}

// A visible analog window (640 x 480) with its view, and a way to run the main thread's event
// loop until the canvas paints what a condition asks for.
class VisibleWindow : public QObject {
public:
    VisibleWindow() : m_thread(m_hub) {
        m_area.resize(900, 700);
        m_area.show();
        m_thread.Start();
        m_view = std::make_unique<CWZirazarPlotView>(m_hub, m_thread, m_area);
        m_view->Canvas()->installEventFilter(this);
        m_thread.SetParam(int{PlotParamVisible}, true);
        WaitUntilPainted([this] { return m_view->Frame().state.visible; });
        m_view->SubWindow()->resize(640, 480);
        const int width = m_view->Canvas()->width();
        WaitUntilPainted([this, width] { return Plot().imageWidth == width; });
    }
    ~VisibleWindow() override {
        m_thread.Stop();
        m_view.reset();
    }

    // Sends a transmit and a receive response of n points, as a design page does.
    void ShowResponsePair(int n) {
        m_thread.SetParam(PlotParamTxResponse, *MakeResponse(n, 8e6, 2e-7));
        m_thread.SetParam(PlotParamRxResponse, *MakeResponse(n, 5e6, 3e-7));
    }

    CWZirazarPlotThread& Thread() { return m_thread; }
    CWZirazarPlotView& View() { return *m_view; }
    const CWPlotWindowState& Plot() const { return m_view->Frame().state.plot; }

    // Runs the event loop until a paint of the canvas begins while done() holds, and that paint
    // has ended; false after 10 s.
    bool WaitUntilPainted(std::function<bool()> done) {
        m_done = std::move(done);
        QEventLoop loop;
        m_loop = &loop;
        bool painted = true;
        QTimer::singleShot(10000, &loop, [&] {
            painted = false;
            loop.quit();
        });
        loop.exec();
        m_loop = nullptr;
        return painted;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The paint itself runs after the filter, before the loop sees the quit.
        if (event->type() == QEvent::Paint && m_loop && m_done()) m_loop->quit();
        return false;
    }

private:
    CWWindowHub m_hub;
    QMdiArea m_area;
    CWZirazarPlotAnalogThread m_thread;
    std::unique_ptr<CWZirazarPlotView> m_view;
    QEventLoop* m_loop = nullptr;
    std::function<bool()> m_done;
};

// A transmit and a receive response of n points each, set as a design page sends them (two
// blocking Sets), until the frame with both traces is painted.
void BM_ResponsePairUntilPainted(benchmark::State& state) {
    EnsureApplication();
    const int n = static_cast<int>(state.range(0));
    const auto transmit = MakeResponse(n, 8e6, 2e-7);
    const auto receive = MakeResponse(n, 5e6, 3e-7);
    VisibleWindow window;
    for (auto _ : state) {
        // Each Set on a visible window draws once.
        const std::uint64_t target = window.Plot().frameNumber + 2;
        window.Thread().SetParam(PlotParamTxResponse, *transmit);
        window.Thread().SetParam(PlotParamRxResponse, *receive);
        if (!window.WaitUntilPainted([&] { return window.Plot().frameNumber >= target; }))
            state.SkipWithError("no frame painted");
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_ResponsePairUntilPainted)
    ->Arg(2001)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Log magnitude to group delay on a pair of n-point responses, from the menu command to the
// painted frame; the switch back is not timed.
void BM_ViewSwitchToGroupDelay(benchmark::State& state) {
    EnsureApplication();
    const int n = static_cast<int>(state.range(0));
    VisibleWindow window;
    window.ShowResponsePair(n);
    const auto showView = [&](int view) {
        window.View().SendCommand(CWPlotCFDWndw::kFirstViewCommand + view);
        return window.WaitUntilPainted([&] { return window.Plot().plotType == view; });
    };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!showView(3)) state.SkipWithError("group delay not painted");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!showView(0)) state.SkipWithError("log magnitude not painted");
    }
}
BENCHMARK(BM_ViewSwitchToGroupDelay)->Arg(40000)->Unit(benchmark::kMillisecond)->UseManualTime();

// A both-axes zoom rectangle dragged over a pair of n-point traces: each pointer move until the
// canvas has painted the new rubber band. The worker draws nothing for a move, and the view
// never waits for it; "fps" is how many band positions the view can show per second.
void BM_RubberBandFollowsTheMouse(benchmark::State& state) {
    EnsureApplication();
    const int n = static_cast<int>(state.range(0));
    VisibleWindow window;
    window.ShowResponsePair(n);
    window.View().SendCommand(CWPlot2DToolWndw::CmdBothZoomTool);
    window.WaitUntilPainted([&] { return window.Plot().currentTool == 3; });

    QWidget* canvas = window.View().Canvas();
    const CHRect r = window.Plot().plotRect;
    const QPoint start(r.left + 10, r.top + 10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), canvas->mapToGlobal(QPointF(start)),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &press);
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the plot area, a few pixels per move as a hand drags.
        step = (step + 1) % 200;
        const int offset = step < 100 ? step : 200 - step;
        const QPoint to(start.x() + 40 + offset * 3, start.y() + 30 + offset * 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &move);
        const QRect expected = window.View().RubberBand();
        if (!window.WaitUntilPainted([&] { return window.View().RubberBand() == expected; }))
            state.SkipWithError("rubber band not painted");
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start),
                        canvas->mapToGlobal(QPointF(start)), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(canvas, &release);
}
BENCHMARK(BM_RubberBandFollowsTheMouse)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

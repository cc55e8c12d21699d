// DrawAll of the plot engine into a 700 x 500 off-screen image, as a response window draws.
#include "plot/CHAxisScale.h"
#include "plot/CWGuiApplication.h"
#include "plot/CWOffScreenDC.h"
#include "plot/CWPlot2D.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// The image and the plot's client rectangle share this size.
constexpr int kWidthPx = 700;
constexpr int kHeightPx = 500;

// A rippled low-pass magnitude in dB over 0..61.44 MHz, the shape of a chain response.
void StoreResponse(CWPlot2D& plot, int points, int set, double cornerHz) {
    std::vector<double> frequencies(static_cast<std::size_t>(points));
    std::vector<float> magnitudes(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        // Frequencies span 0 to 61.44 MHz in points - 1 steps, so points must be at least 2.
        const double f = 61.44e6 * i / (points - 1);
        const double ratio = f / cornerHz;
        frequencies[static_cast<std::size_t>(i)] = f;
        // An eighth-power roll-off gives -3.01 dB at the corner (ratio 1), with a 0.5 dB sine
        // ripple on top.
        magnitudes[static_cast<std::size_t>(i)] = static_cast<float>(
            -10.0 * std::log10(1.0 + std::pow(ratio, 8)) + 0.5 * std::sin(f / 1e5));
    }
    plot.SetDatasetData(frequencies.data(), magnitudes.data(), points, set);
}

void DrawResponses(benchmark::State& state, int traces, int points) {
    CWGuiApplication::EnsureExists();
    CWPlot2D plot;
    plot.SetColors(10, 1, 0);
    plot.datasetColor = {9, 4, 3, 5, 5, 5, 5, 5};
    plot.xAxisType = PlotAxisFrequency;
    plot.yAxisType = PlotAxisMagnitudeDb;
    plot.datasetCount = traces;
    const char* labels[] = {"Transmit", "Receive"};
    // Datasets are numbered from 1. Only two labels exist, so traces is at most 2; the corners are
    // 10 MHz and 20 MHz.
    for (int set = 1; set <= traces; ++set) {
        StoreResponse(plot, points, set, 10e6 * set);
        plot.SetDatasetLabel(labels[set - 1], set);
    }
    plot.legendOn = true;
    plot.SetTopRightNotation("Analog");
    plot.topRightNotationOn = true;
    CWOffScreenDC surface;
    surface.Initialize(kWidthPx, kHeightPx);
    plot.clientRect = {0, 0, kWidthPx, kHeightPx};
    for (auto _ : state) {
        // The painter is created and ended inside each iteration, so every pass's drawing is
        // finished before the image bits are read.
        QPainter painter(&surface.GetImage());
        plot.DrawAll(painter, false);
        painter.end();
        benchmark::DoNotOptimize(surface.GetImage().constBits());
    }
    // Items are traces times points per pass, for example 2 × 2001 = 4002.
    state.SetItemsProcessed(state.iterations() * traces * points);
}

void BM_DrawAllTwoTraces2001(benchmark::State& state) {
    DrawResponses(state, 2, 2001);
}
void BM_DrawAllOneTrace40000(benchmark::State& state) {
    DrawResponses(state, 1, 40000);
}

} // namespace

BENCHMARK(BM_DrawAllTwoTraces2001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAllOneTrace40000)->Unit(benchmark::kMillisecond);

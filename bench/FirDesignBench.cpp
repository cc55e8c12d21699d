// Speed of the equiripple lowpass designer and of its response measurement. Compare the designs
// with SciPy's signal.remez on the same design requirements: bench/remez_scipy_timing.py.
#include "dsp/CHLowPassFIRDesign.h"

#include <benchmark/benchmark.h>

namespace {

struct Spec {
    double rateHz, passHz, stopHz;
    int numTaps;
};

// The dialog's defaults; a receiver-like 128-tap design that converges in 11 iterations; and an
// over-determined 128-tap design on which the exchange runs all 25 iterations.
constexpr Spec kDefaults64{40e6, 8.2e6, 11.8e6, 64};
constexpr Spec kReceiver128{61.44e6, 9e6, 11e6, 128};
constexpr Spec kNotConverging128{80e6, 16e6, 24e6, 128};

void SetUp(CHLowPassFIRDesign& designer, const Spec& spec) {
    designer.SetBands(spec.passHz, 0.01f, spec.stopHz, 74.0f, spec.rateHz);
    designer.SetNumCoeffs(spec.numTaps);
}

void Design(benchmark::State& state, const Spec& spec) {
    CHLowPassFIRDesign designer;
    SetUp(designer, spec);
    for (auto _ : state) {
        designer.Compute();
        benchmark::DoNotOptimize(designer.GetCoeffs());
    }
    state.counters["iterations"] = designer.GetNumIterations();
    state.counters["converged"] = designer.GetConverged() ? 1 : 0;
}

void BM_Design64Taps(benchmark::State& state) {
    Design(state, kDefaults64);
}
void BM_Design128Taps(benchmark::State& state) {
    Design(state, kReceiver128);
}
void BM_Design128TapsNotConverging(benchmark::State& state) {
    Design(state, kNotConverging128);
}

void BM_CalcResponse128Taps1001Points(benchmark::State& state) {
    CHLowPassFIRDesign designer;
    SetUp(designer, kReceiver128);
    designer.Compute();
    const Spec& s = kReceiver128;
    for (auto _ : state) {
        designer.CalcResponse(0, s.rateHz / 2, 1001, s.passHz, s.stopHz, s.rateHz);
        benchmark::DoNotOptimize(designer.GetStopbandAtten());
    }
}

BENCHMARK(BM_Design64Taps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128Taps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128TapsNotConverging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcResponse128Taps1001Points)->Unit(benchmark::kMicrosecond);

} // namespace

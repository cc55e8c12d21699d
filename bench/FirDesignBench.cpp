// Speed of the equiripple lowpass designer and of its response measurement. Compare the designs
// with SciPy's signal.remez on the same design requirements: bench/remez_scipy_timing.py. The
// Avx2 variants hold the exchange to four vector lanes, for figures comparable across machines
// with and without AVX-512; the OneThread variants turn its helper thread off.
#include "dsp/CHLowPassFIRDesign.h"
#include "dsp/CHRemezExchange.h"

#include <benchmark/benchmark.h>

namespace {

struct DesignRequirements {
    double rateHz, passHz, stopHz;
    int numTaps;
};

// The dialog's defaults; a receiver-like 128-tap design that converges in 11 iterations; an
// over-determined 128-tap design on which the exchange runs all 25 iterations (the designer
// then delivers a padded 114-tap design, the largest sound count, after trying 126 ... 116);
// the defaults at 128 taps (padded 124-tap design); and the defaults at the stand-alone maximum
// of 1024 taps, where the recovery's search runs into its work budget (padded 124-tap design).
constexpr DesignRequirements kDefaults64{40e6, 8.2e6, 11.8e6, 64};
constexpr DesignRequirements kReceiver128{61.44e6, 9e6, 11e6, 128};
constexpr DesignRequirements kNotConverging128{80e6, 16e6, 24e6, 128};
constexpr DesignRequirements kDefaults128{40e6, 8.2e6, 11.8e6, 128};
constexpr DesignRequirements kDefaults1024{40e6, 8.2e6, 11.8e6, 1024};

void SetUp(CHLowPassFIRDesign& designer, const DesignRequirements& spec) {
    designer.SetBands(spec.passHz, 0.01f, spec.stopHz, 74.0f, spec.rateHz);
    designer.SetNumCoeffs(spec.numTaps);
}

void Design(benchmark::State& state, const DesignRequirements& spec, int maxVectorWidth = 8,
            bool helperThread = true) {
    CHRemezExchange::LimitExecution(maxVectorWidth, helperThread);
    CHLowPassFIRDesign designer;
    SetUp(designer, spec);
    for (auto _ : state) {
        designer.Compute();
        benchmark::DoNotOptimize(designer.GetCoeffs());
    }
    CHRemezExchange::LimitExecution(8, true);
    state.counters["iterations"] = designer.GetNumIterations();
    state.counters["converged"] = designer.GetConverged() ? 1 : 0;
    state.counters["designed"] = designer.GetDesignedNumTaps();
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
void BM_Design128TapsDefaultsRecovered(benchmark::State& state) {
    Design(state, kDefaults128);
}
void BM_Design1024TapsDefaultsRecovered(benchmark::State& state) {
    Design(state, kDefaults1024);
}
void BM_Design64TapsAvx2(benchmark::State& state) {
    Design(state, kDefaults64, 4);
}
void BM_Design128TapsAvx2(benchmark::State& state) {
    Design(state, kReceiver128, 4);
}
void BM_Design128TapsAvx2OneThread(benchmark::State& state) {
    Design(state, kReceiver128, 4, false);
}
void BM_Design128TapsNotConvergingAvx2(benchmark::State& state) {
    Design(state, kNotConverging128, 4);
}
void BM_Design128TapsDefaultsRecoveredAvx2(benchmark::State& state) {
    Design(state, kDefaults128, 4);
}

void BM_CalcResponse128Taps1001Points(benchmark::State& state) {
    CHLowPassFIRDesign designer;
    SetUp(designer, kReceiver128);
    designer.Compute();
    const DesignRequirements& s = kReceiver128;
    for (auto _ : state) {
        designer.CalcResponse(0, s.rateHz / 2, 1001, s.passHz, s.stopHz, s.rateHz);
        benchmark::DoNotOptimize(designer.GetStopbandAtten());
    }
}

BENCHMARK(BM_Design64Taps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128Taps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128TapsNotConverging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128TapsDefaultsRecovered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design1024TapsDefaultsRecovered)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Design64TapsAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128TapsAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128TapsAvx2OneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128TapsNotConvergingAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design128TapsDefaultsRecoveredAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcResponse128Taps1001Points)->Unit(benchmark::kMicrosecond);

} // namespace

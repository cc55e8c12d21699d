/*
 * Times the chirp-z transform (CZT) and a plain FFT with Google Benchmark. The first CZT case sets
 * parameters, initializes, computes and releases buffers on every iteration. The second
 * initializes once and times Compute alone, so the gap between the two is the set-up cost. Each
 * loop passes the last output value to DoNotOptimize so the work cannot be dropped.
 */
#include "dsp/CHCZT.h"
#include "dsp/CHFFT.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Real, decaying sine taps: tap 0 is 0 because sin(0) is 0.
std::vector<CHComplex> Taps(int n) {
    std::vector<CHComplex> taps(n);
    for (int i = 0; i < n; ++i)
        taps[i] = {std::sin(0.1 * i) / (1.0 + i), 0.0};
    return taps;
}

// A FIR response as the designers compute it: 128 taps at 61.44 Msps on 2001 points from 0 Hz
// to half the rate, set-up included.
void BM_CZTSetupAndCompute128Taps2001Points(benchmark::State& state) {
    const double rateHz = 61.44e6;
    const int points = 2001;
    const std::vector<CHComplex> taps = Taps(128);
    CHCZT czt;
    for (auto _ : state) {
        // The step is 30.72e6 / 2000 = 15360 Hz, so point 2000 lands exactly on half of 61.44 MHz.
        czt.SetFreqParameters(0.0, rateHz / 2 / (points - 1), points);
        czt.SetTimeParameters(0.0, 1.0 / rateHz, 128);
        czt.Initialize(CHCZT::kTimeToFreq);
        czt.Compute(taps.data());
        benchmark::DoNotOptimize(czt.GetOutput()[points - 1]);
        // Releasing at the end makes each iteration start again from a released object, which is
        // the set-up this case times.
        czt.ReleaseBuffers();
    }
}
BENCHMARK(BM_CZTSetupAndCompute128Taps2001Points)->Unit(benchmark::kMicrosecond);

// The same transform computed again on an initialized object.
void BM_CZTCompute128Taps2001Points(benchmark::State& state) {
    const double rateHz = 61.44e6;
    const int points = 2001;
    const std::vector<CHComplex> taps = Taps(128);
    CHCZT czt;
    // Set-up runs once outside the loop, so only Compute is timed.
    czt.SetFreqParameters(0.0, rateHz / 2 / (points - 1), points);
    czt.SetTimeParameters(0.0, 1.0 / rateHz, 128);
    czt.Initialize(CHCZT::kTimeToFreq);
    for (auto _ : state) {
        czt.Compute(taps.data());
        benchmark::DoNotOptimize(czt.GetOutput()[points - 1]);
    }
}
BENCHMARK(BM_CZTCompute128Taps2001Points)->Unit(benchmark::kMicrosecond);

void BM_FFT4096(benchmark::State& state) {
    const std::vector<CHComplex> x = Taps(4096);
    CHFFT fft;
    for (auto _ : state) {
        // A 4096-point forward transform, a power of two, as a size reference for the CZT cases.
        fft.Compute(x.data(), 4096, CHFFT::kForward);
        benchmark::DoNotOptimize(fft.GetOutput()[4095]);
    }
}
BENCHMARK(BM_FFT4096)->Unit(benchmark::kMicrosecond);

} // namespace

// The complex Chebyshev FIR designer against targets whose answers are known independently: a
// real zero-phase target is the problem the Remez exchange solves exactly, and a delayed target's
// group delay is read back from the taps by a direct sum.
#include "dsp/CHComplexChebyshevFIR.h"
#include "dsp/CHRemezExchange.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// A lowpass grid: pass 0 ... passEdge, stop stopEdge ... 0.5, step 1 / 4096 cycles per sample.
struct Grid {
    std::vector<double> freqs, weights;
    int passCount = 0;
};

Grid LowpassGrid(double passEdge, double stopEdge, double stopWeight) {
    Grid g;
    constexpr int kPoints = 4096;
    for (int k = 0; k <= kPoints / 2; ++k) {
        const double f = double(k) / kPoints;
        if (f <= passEdge) {
            g.freqs.push_back(f);
            g.weights.push_back(1.0);
            ++g.passCount;
        } else if (f >= stopEdge) {
            g.freqs.push_back(f);
            g.weights.push_back(stopWeight);
        }
    }
    return g;
}

// The group delay (samples) of taps at f by a central difference of the phase of a direct
// DTFT sum in long double: no use of the designer's own response code.
double GroupDelayByPhase(const std::vector<double>& taps, double f) {
    const auto phase = [&](double at) {
        std::complex<long double> sum = 0.0L;
        for (std::size_t k = 0; k < taps.size(); ++k)
            sum += static_cast<long double>(taps[k]) *
                   std::polar(1.0L, -2.0L * std::numbers::pi_v<long double> * at * (long double)k);
        return std::arg(sum);
    };
    const double h = 1e-5;
    double difference = static_cast<double>(phase(f + h) - phase(f - h));
    if (difference > std::numbers::pi) difference -= 2.0 * std::numbers::pi;
    if (difference < -std::numbers::pi) difference += 2.0 * std::numbers::pi;
    return -difference / (2.0 * std::numbers::pi * 2.0 * h);
}

} // namespace

TEST(CHComplexChebyshevFIR, RealZeroPhaseTargetReachesTheRemezOptimum) {
    // With the target e^(-j 2 pi f (n - 1) / 2) times a real lowpass, the best complex
    // approximation is the linear-phase one: symmetric taps at the exchange's deviation.
    const int n = 41;
    const Grid g = LowpassGrid(0.1, 0.15, 10.0);
    const int count = static_cast<int>(g.freqs.size());
    std::vector<std::complex<double>> desired(count, 0.0);
    std::vector<double> real(count, 0.0);
    for (int i = 0; i < g.passCount; ++i) {
        desired[i] = std::polar(1.0, -2.0 * std::numbers::pi * g.freqs[i] * (n - 1) / 2.0);
        real[i] = 1.0;
    }
    CHComplexChebyshevFIR designer;
    std::vector<double> taps(n);
    const CHComplexChebyshevFIR::Outcome outcome = designer.Design(
        g.freqs.data(), desired.data(), g.weights.data(), count, n, 200, 1e-4, taps.data());

    CHRemezExchange remez("test");
    std::vector<float> remezTaps(n);
    const CHRemezExchange::Outcome reference = remez.RunOnGrid(
        g.freqs.data(), real.data(), g.weights.data(), count, n, 40, remezTaps.data());
    ASSERT_TRUE(reference.converged);
    EXPECT_NEAR(outcome.maxError, std::fabs(reference.deviation),
                0.01 * std::fabs(reference.deviation));
    for (int k = 0; k < n / 2; ++k)
        EXPECT_NEAR(taps[k], taps[n - 1 - k], 1e-3 * std::fabs(taps[n / 2])) << k;
}

TEST(CHComplexChebyshevFIR, FractionalDelayTargetGivesAsymmetricTapsWithThatDelay) {
    // A delay 0.3 samples off the centre: only asymmetric taps reach it.
    const int n = 48;
    const double delay = (n - 1) / 2.0 + 0.3;
    const Grid g = LowpassGrid(0.12, 0.2, 5.0);
    const int count = static_cast<int>(g.freqs.size());
    std::vector<std::complex<double>> desired(count, 0.0);
    for (int i = 0; i < g.passCount; ++i)
        desired[i] = std::polar(1.0, -2.0 * std::numbers::pi * g.freqs[i] * delay);
    CHComplexChebyshevFIR designer;
    std::vector<double> taps(n);
    const CHComplexChebyshevFIR::Outcome outcome = designer.Design(
        g.freqs.data(), desired.data(), g.weights.data(), count, n, 200, 1e-3, taps.data());
    EXPECT_LT(outcome.maxError, 2e-3);
    EXPECT_GT(std::fabs(taps[10] - taps[n - 11]), 1e-3);
    for (const double f : {0.0, 0.03, 0.06, 0.09, 0.12})
        EXPECT_NEAR(GroupDelayByPhase(taps, f), delay, 0.02) << f;

    // The reweighting lowers the largest error below the plain least-squares design's.
    std::vector<double> leastSquares(n);
    const CHComplexChebyshevFIR::Outcome first = designer.Design(
        g.freqs.data(), desired.data(), g.weights.data(), count, n, 1, 1e-3, leastSquares.data());
    EXPECT_LT(outcome.maxError, 0.8 * first.maxError);
}

TEST(CHComplexChebyshevFIR, RefusesWhatCannotBeDesigned) {
    CHComplexChebyshevFIR designer;
    const double freqs[] = {0.0, 0.1, 0.4};
    const std::complex<double> desired[] = {1.0, 1.0, 0.0};
    const double weights[] = {1.0, 1.0, 1.0};
    double taps[4];
    ExpectCHError([&] { designer.Design(freqs, desired, weights, 3, 0, 10, 1e-3, taps); },
                  "Invalid number of taps.", "CHComplexChebyshevFIR::Design\n");
    ExpectCHError([&] { designer.Design(freqs, desired, weights, 3, 4, 10, 1e-3, taps); },
                  "Invalid number of frequency points.", "CHComplexChebyshevFIR::Design\n");
}

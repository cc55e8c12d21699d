#include "dsp/CHEquirippleCheck.h"

#include "dsp/CHVectorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Relative slack of the largest error above the deviation, and of the alternating errors below
// it. A converged exchange levels its extremal errors to 1e-4; garbage misses by orders of
// magnitude.
constexpr double kAboveDeviation = 0.05;
constexpr double kBelowDeviation = 0.05;
// Each float tap carries a relative rounding error of up to 2^-24; four times that bounds the
// amplitude error of the float taps together with the evaluation's own rounding.
constexpr double kTapRounding = 1.0 / (1 << 22);
// With fewer approximation functions the exchange's candidate scan (at most 2r - 1 candidates)
// can level errors that are not the largest ones; such tiny designs are held only to the bound
// that no sound design exceeds.
constexpr int kFewestAlternatingFunctions = 3;

// Clenshaw's recurrence for kChains * kWidth points at a time: independent recurrences side by
// side hide the latency of each step.
template <int kWidth>
__attribute__((always_inline)) inline void
ClenshawBlocks(const double* b, int terms, double constant, bool even, const double* x,
               int gridSize, double* amplitude) {
    using Lanes = typename LanesOf<kWidth>::Type;
    constexpr int kChains = 4;
    constexpr int kBlock = kChains * kWidth;
    for (int g0 = 0; g0 < gridSize; g0 += kBlock) {
        double points[kBlock];
        for (int i = 0; i < kBlock; ++i)
            points[i] = g0 + i < gridSize ? x[g0 + i] : 0.0;
        Lanes u[kChains], a[kChains], y1[kChains], y2[kChains];
        for (int c = 0; c < kChains; ++c) {
            std::memcpy(&u[c], points + c * kWidth, sizeof(Lanes));
            a[c] = 2.0 * u[c];
            y1[c] = Lanes{};
            y2[c] = Lanes{};
        }
        for (int k = terms; k >= 1; --k) {
            for (int c = 0; c < kChains; ++c) {
                const Lanes next = a[c] * y1[c] - y2[c] + b[k];
                y2[c] = y1[c];
                y1[c] = next;
            }
        }
        for (int c = 0; c < kChains; ++c) {
            const Lanes result = even ? y1[c] - y2[c] : constant + u[c] * y1[c] - y2[c];
            for (int lane = 0; lane < kWidth; ++lane) {
                const int g = g0 + c * kWidth + lane;
                if (g < gridSize) amplitude[g] = result[lane];
            }
        }
    }
}

void ClenshawSse2(const double* b, int terms, double constant, bool even, const double* x,
                  int gridSize, double* amplitude) {
    ClenshawBlocks<2>(b, terms, constant, even, x, gridSize, amplitude);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void ClenshawAvx2(const double* b, int terms, double constant,
                                                  bool even, const double* x, int gridSize,
                                                  double* amplitude) {
    ClenshawBlocks<4>(b, terms, constant, even, x, gridSize, amplitude);
}
// Compiled without floating-point contraction (CMakeLists.txt): every path gives the same bits.
__attribute__((target("avx512f"))) void ClenshawAvx512(const double* b, int terms, double constant,
                                                       bool even, const double* x, int gridSize,
                                                       double* amplitude) {
    ClenshawBlocks<8>(b, terms, constant, even, x, gridSize, amplitude);
}
#endif

} // namespace

void CHEquirippleCheck::Amplitude(const float* taps, int numTaps, const double* x, int gridSize,
                                  double* amplitude) {
    // Cosine series coefficients b[1 ... terms] of the symmetric taps: cos(k w) for an odd
    // length, cos((k - 1/2) w) for an even one. Both satisfy c[k+1] = 2 cos(w) c[k] - c[k-1],
    // so Clenshaw's recurrence sums them without any cosine; for the even length the common
    // factor cos(w / 2) is left out, as the exchange does.
    const bool even = numTaps % 2 == 0;
    const int half = numTaps / 2;
    const int terms = even ? half : (numTaps - 1) / 2;
    const double constant = even ? 0.0 : taps[half];
    std::vector<double> b(terms + 1, 0.0);
    for (int k = 1; k <= terms; ++k)
        b[k] = 2.0 * taps[half - k];
#if defined(__x86_64__)
    static const bool hasAvx512 = __builtin_cpu_supports("avx512f");
    if (hasAvx512) return ClenshawAvx512(b.data(), terms, constant, even, x, gridSize, amplitude);
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2) return ClenshawAvx2(b.data(), terms, constant, even, x, gridSize, amplitude);
#endif
    ClenshawSse2(b.data(), terms, constant, even, x, gridSize, amplitude);
}

bool CHEquirippleCheck::Holds(const float* taps, int numTaps, int numFunctions,
                              const double* gridCos, const double* desired, const double* weight,
                              int gridSize, double maxBandWeight, double deviation) {
    double tapMagnitude = 0.0;
    for (int n = 0; n < numTaps; ++n)
        tapMagnitude += std::fabs(static_cast<double>(taps[n]));
    const double level = std::fabs(deviation);
    if (!std::isfinite(tapMagnitude) || !std::isfinite(level)) return false;
    const double noise = std::fabs(maxBandWeight) * tapMagnitude * kTapRounding;

    std::vector<double> error(gridSize);
    Amplitude(taps, numTaps, gridCos, gridSize, error.data());
    double largest = 0.0;
    double zeroFilterError = 0.0;
    for (int g = 0; g < gridSize; ++g) {
        zeroFilterError = std::max(zeroFilterError, std::fabs(weight[g] * desired[g]));
        error[g] = weight[g] * (desired[g] - error[g]);
        largest = std::max(largest, std::fabs(error[g]));
    }
    // No sound design does worse than no filter at all.
    if (!(largest <= zeroFilterError * (1.0 + kAboveDeviation) + noise)) return false;
    if (numFunctions < kFewestAlternatingFunctions) return true;
    if (!(largest <= level * (1.0 + kAboveDeviation) + noise)) return false;

    // Below the taps' own rounding noise the alternation cannot be seen; the bound above is all
    // that float taps can show.
    const double floor = level * (1.0 - kBelowDeviation) - noise;
    if (floor <= noise) return true;
    int alternations = 0;
    double lastSign = 0.0;
    for (int g = 0; g < gridSize; ++g) {
        if (std::fabs(error[g]) < floor) continue;
        const double sign = error[g] > 0.0 ? 1.0 : -1.0;
        if (sign != lastSign) {
            ++alternations;
            lastSign = sign;
        }
    }
    return alternations >= numFunctions + 1;
}

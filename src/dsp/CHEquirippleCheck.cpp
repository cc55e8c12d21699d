#include "dsp/CHEquirippleCheck.h"

#include <algorithm>
#include <cmath>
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

using Lanes = double __attribute__((vector_size(32)));
constexpr int kLanes = 4;
// Two independent recurrences at a time hide the latency of each step.
constexpr int kBlock = 2 * kLanes;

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

    for (int g0 = 0; g0 < gridSize; g0 += kBlock) {
        Lanes u0, u1;
        for (int lane = 0; lane < kLanes; ++lane) {
            u0[lane] = g0 + lane < gridSize ? x[g0 + lane] : 0.0;
            u1[lane] = g0 + kLanes + lane < gridSize ? x[g0 + kLanes + lane] : 0.0;
        }
        const Lanes a0 = 2.0 * u0, a1 = 2.0 * u1;
        Lanes y10 = {}, y20 = {}, y11 = {}, y21 = {};
        for (int k = terms; k >= 1; --k) {
            const Lanes n0 = b[k] + a0 * y10 - y20;
            const Lanes n1 = b[k] + a1 * y11 - y21;
            y20 = y10;
            y10 = n0;
            y21 = y11;
            y11 = n1;
        }
        const Lanes r0 = even ? y10 - y20 : constant + u0 * y10 - y20;
        const Lanes r1 = even ? y11 - y21 : constant + u1 * y11 - y21;
        for (int lane = 0; lane < kLanes; ++lane) {
            if (g0 + lane < gridSize) amplitude[g0 + lane] = r0[lane];
            if (g0 + kLanes + lane < gridSize) amplitude[g0 + kLanes + lane] = r1[lane];
        }
    }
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

/*
 * Samples the raised cosine and root raised cosine impulse responses into a float tap buffer held
 * by CHFIR, and scales that buffer to a tap sum of 1. Each public generator hands a closure over R
 * and beta to the MakeTaps template, which owns validation, buffer reuse and the time grid.
 * NormalizeTaps works on whatever taps the last generator left.
 */
#include "dsp/CHFIR.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "dsp/CHArrayMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kQuarterPi = std::numbers::pi / 4.0;
// 4 / pi - 1: the root raised cosine at t = 0 is 1 + beta (4 / pi - 1).
constexpr double kRootRaisedCosineAtZero = 0.27323954473516276;

} // namespace

template <typename Impulse>
void CHFIR::MakeTaps(double sampleRateHz, int numTaps, const char* name, Impulse impulse) {
    CHCallGuard(name, [&] {
        if (numTaps < 1) throw CHError("Invalid number of filter coefficients.");
        if (numTaps != m_count) {
            // Releasing the buffer and zeroing the count before allocating leaves a count of 0
            // with a null buffer if AllocFloat throws.
            m_taps.reset();
            m_count = 0;
            m_taps.reset(CHArrayMath::AllocFloat(numTaps));
            m_count = numTaps;
        }
        const double ts = 1.0 / sampleRateHz;
        // Integer halving: 5 taps span -2ts ... 2ts symmetrically, while 4 taps span -2ts ... ts,
        // one sample more on the left.
        const double t0 = -(numTaps / 2) * ts;
        float* taps = m_taps.get();
        for (int i = 0; i < numTaps; ++i)
            taps[i] = static_cast<float>(impulse(t0 + i * ts));
    });
}

void CHFIR::MakeRaisedCosineTaps(double sampleRateHz, double symbolRateHz, double rollOff,
                                 int numTaps) {
    const double beta = std::clamp(rollOff, 0.0, 1.0);
    const double r = symbolRateHz;
    MakeTaps(sampleRateHz, numTaps, "CHFIR::MakeRaisedCosineTaps", [&](double t) {
        // With beta 0, q is 0 and the shaping factor is 1, which leaves the plain sinc.
        const double q = (2.0 * r * beta * t) * (2.0 * r * beta * t);
        // At t = 1 / (2 beta R) the shaping factor tends to pi / 4.
        const double shaping =
            std::fabs(q - 1.0) < 1e-10 ? kQuarterPi : std::cos(kPi * r * beta * t) / (1.0 - q);
        const double u = kPi * r * t;
        const double sinc = std::fabs(u) < 1e-6 ? 1.0 : std::sin(u) / u;
        return shaping * sinc;
    });
}

void CHFIR::MakeRootRaisedCosineTaps(double sampleRateHz, double symbolRateHz, double rollOff,
                                     int numTaps) {
    const double beta = rollOff;
    const double r = symbolRateHz;
    MakeTaps(sampleRateHz, numTaps, "CHFIR::MakeRootRaisedCosineTaps", [&](double t) {
        const double a = std::fabs(t) * r;
        if (a < 1e-6) return 1.0 + beta * kRootRaisedCosineAtZero;
        // The limit at |t| = 1 / (4 beta R), where the general form divides 0 by 0.
        if (std::fabs(a - 1.0 / (4.0 * beta)) < 1e-6) {
            const double v = kPi / (4.0 * beta);
            const double w = beta / std::sqrt(2.0);
            const double z = std::sqrt(2.0) * beta / kPi;
            return std::cos(v) * (w - z) + std::sin(v) * (z + w);
        }
        // For beta 0, g is 0 and the quotient reduces to sin(u) / u; the limit test above then
        // compares a with 1 / 0 and never matches.
        const double u = kPi * r * t;
        const double g = 4.0 * beta * r * t;
        return (g * std::cos((1.0 + beta) * u) + std::sin((1.0 - beta) * u)) / ((1.0 - g * g) * u);
    });
}

void CHFIR::NormalizeTaps() {
    CHCallGuard("CHFIR::NormalizeTaps", [&] {
        // A zero count means no generator has run yet, so there are no taps to scale.
        if (m_count == 0) throw CHError("Invalid number of filter coefficients.");
        if (!m_taps) throw CHError("Null pointer to filter coefficients.");
        const float sum = CHArrayMath::Sum(m_taps.get(), m_count);
        CHArrayMath::ArrayScalarMult(m_taps.get(), 1.0f / sum, m_count);
    });
}

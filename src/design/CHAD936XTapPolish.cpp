#include "design/CHAD936XTapPolish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kLargestTap = 32767;

double Decibels(double magnitude) {
    return 20.0 * std::log10(magnitude);
}

} // namespace

void CHAD936XTapPolish::MakeSteps(const Points& points, int numTaps) {
    // Pair p (taps p and numTaps - 1 - p) adds 2 cos(m theta), m = centre - p, theta = 2 pi f.
    // The multiples m run up from 1/2 (even length) or 1 in steps of one, so the cosines follow
    // from the Chebyshev recurrence: one cosine pair per point instead of one per pair and point.
    const int pairs = numTaps / 2;
    const int count = static_cast<int>(points.freqs.size());
    const double lowest = numTaps % 2 ? 1.0 : 0.5;
    m_steps.resize(static_cast<std::size_t>(pairs) * count);
    for (int i = 0; i < count; ++i) {
        const double theta = 2.0 * kPi * points.freqs[i];
        const double twiceCos = 2.0 * std::cos(theta);
        double previous = std::cos((lowest - 1.0) * theta), current = std::cos(lowest * theta);
        for (int p = pairs - 1; p >= 0; --p) {
            m_steps[static_cast<std::size_t>(p) * count + i] = 2.0 * current;
            const double next = twiceCos * current - previous;
            previous = current;
            current = next;
        }
    }
}

bool CHAD936XTapPolish::Evaluate(const Points& points, const std::vector<double>& amplitude,
                                 double stopPeak, double& newStopPeak, double& rippleDb) {
    const int count = static_cast<int>(amplitude.size());
    const double atZero = std::fabs(amplitude[0]);
    // The stop band first: most trial moves fail there, and can stop at the first point.
    const double bound = stopPeak * atZero;
    double peak = 0.0;
    for (int i = points.passCount; i < count; ++i) {
        const double level = std::fabs(amplitude[i]) * points.chain[i];
        if (level >= bound) return false;
        peak = std::max(peak, level);
    }
    double low = std::numeric_limits<double>::infinity(), high = 0.0;
    for (int i = 0; i < points.passCount; ++i) {
        const double level = std::fabs(amplitude[i]) * points.chain[i];
        low = std::min(low, level);
        high = std::max(high, level);
    }
    newStopPeak = peak / atZero;
    rippleDb = Decibels(high) - Decibels(low);
    return true;
}

bool CHAD936XTapPolish::Run(const Points& points, CHAD936XQuantisedFIR& fir,
                            double rippleLimitDb, int maxSweeps) {
    const int n = static_cast<int>(fir.taps.size());
    const int count = static_cast<int>(points.freqs.size());
    const int pairs = n / 2;
    MakeSteps(points, n);
    m_amplitude.assign(count, n % 2 ? double(fir.taps[pairs]) : 0.0);
    for (int p = 0; p < pairs; ++p) {
        const double* step = &m_steps[static_cast<std::size_t>(p) * count];
        for (int i = 0; i < count; ++i)
            m_amplitude[i] += fir.taps[p] * step[i];
    }
    double stopPeak = std::numeric_limits<double>::infinity(), rippleDb = 0.0;
    if (!Evaluate(points, m_amplitude, stopPeak, stopPeak, rippleDb)) return false;

    bool movedAny = false;
    m_trial.resize(count);
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        bool moved = false;
        for (int p = 0; p < pairs; ++p) {
            const double* step = &m_steps[static_cast<std::size_t>(p) * count];
            for (const int delta : {1, -1}) {
                if (std::abs(fir.taps[p] + delta) > kLargestTap) continue;
                for (int i = 0; i < count; ++i)
                    m_trial[i] = m_amplitude[i] + delta * step[i];
                double newPeak = 0.0, newRipple = 0.0;
                if (!Evaluate(points, m_trial, stopPeak, newPeak, newRipple) ||
                    newRipple > rippleLimitDb)
                    continue;
                fir.taps[p] = fir.taps[n - 1 - p] = static_cast<std::int16_t>(fir.taps[p] + delta);
                m_amplitude.swap(m_trial);
                stopPeak = newPeak;
                moved = movedAny = true;
                break;
            }
        }
        if (!moved) break;
    }
    return movedAny;
}

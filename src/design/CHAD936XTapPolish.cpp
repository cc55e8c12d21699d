#include "design/CHAD936XTapPolish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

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
        const double theta = 2.0 * std::numbers::pi * points.freqs[i];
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

const double* CHAD936XTapPolish::Step(int pair) const {
    return &m_steps[static_cast<std::size_t>(pair) * m_amplitude.size()];
}

bool CHAD936XTapPolish::TryMove(const Points& points, const Move& move, double rippleLimitDb,
                                double& stopPeak) {
    const int count = static_cast<int>(m_amplitude.size());
    const double* a = m_amplitude.data();
    const double* stepA = Step(move.pairA);
    const double* stepB = Step(move.pairB);
    const auto moved = [&](int i) {
        return a[i] + move.deltaA * stepA[i] + move.deltaB * stepB[i];
    };
    const double atZero = std::fabs(moved(0));
    // The stop band first: most moves fail there, and stop at the first point that fails.
    const double bound = stopPeak * atZero;
    double peak = 0.0;
    for (int i = points.passCount; i < count; ++i) {
        m_trial[i] = moved(i);
        const double level = std::fabs(m_trial[i]) * points.chain[i];
        if (level >= bound) return false;
        peak = std::max(peak, level);
    }
    double low = std::numeric_limits<double>::infinity(), high = 0.0;
    for (int i = 0; i < points.passCount; ++i) {
        m_trial[i] = moved(i);
        const double level = std::fabs(m_trial[i]) * points.chain[i];
        low = std::min(low, level);
        high = std::max(high, level);
    }
    if (Decibels(high) - Decibels(low) > rippleLimitDb) return false;
    m_amplitude.swap(m_trial);
    stopPeak = peak / atZero;
    return true;
}

bool CHAD936XTapPolish::Run(const Points& points, CHAD936XQuantisedFIR& fir, double rippleLimitDb,
                            int maxSweeps) {
    const int n = static_cast<int>(fir.taps.size());
    const int count = static_cast<int>(points.freqs.size());
    const int pairs = n / 2;
    if (pairs == 0) return false;
    MakeSteps(points, n);
    m_amplitude.assign(count, n % 2 ? double(fir.taps[pairs]) : 0.0);
    m_trial.resize(count);
    for (int p = 0; p < pairs; ++p) {
        const double* step = Step(p);
        for (int i = 0; i < count; ++i)
            m_amplitude[i] += fir.taps[p] * step[i];
    }
    // The taps as they are, measured without limits: the stop band's peak to beat.
    double stopPeak = std::numeric_limits<double>::infinity();
    if (!TryMove(points, {}, std::numeric_limits<double>::infinity(), stopPeak)) return false;

    const auto fits = [&](int pair, int delta) {
        return std::abs(fir.taps[pair] + delta) <= kLargestTap;
    };
    const auto stepPair = [&](int pair, int delta) {
        fir.taps[pair] = fir.taps[n - 1 - pair] = static_cast<std::int16_t>(fir.taps[pair] + delta);
    };
    const auto apply = [&](const Move& move) {
        stepPair(move.pairA, move.deltaA);
        stepPair(move.pairB, move.deltaB);
    };
    bool movedAny = false;
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        // Every pair alone; where none helps, every two pairs together (one step each), since an
        // equiripple stop band has many peaks of one height that a single pair rarely all lowers.
        bool moved = false;
        for (int p = 0; p < pairs; ++p) {
            for (const int delta : {1, -1}) {
                const Move move{p, delta, p, 0};
                if (fits(p, delta) && TryMove(points, move, rippleLimitDb, stopPeak)) {
                    apply(move);
                    moved = true;
                    break;
                }
            }
        }
        for (int p = 0; p < pairs && !moved; ++p) {
            for (int q = p + 1; q < pairs && !moved; ++q) {
                for (const int deltaP : {1, -1}) {
                    for (const int deltaQ : {1, -1}) {
                        const Move move{p, deltaP, q, deltaQ};
                        if (!moved && fits(p, deltaP) && fits(q, deltaQ) &&
                            TryMove(points, move, rippleLimitDb, stopPeak)) {
                            apply(move);
                            moved = true;
                        }
                    }
                }
            }
        }
        if (!moved) break;
        movedAny = true;
    }
    return movedAny;
}

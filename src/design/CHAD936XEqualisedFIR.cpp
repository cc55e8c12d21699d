#include "design/CHAD936XEqualisedFIR.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "models/ad936x/CHAD936XChainParts.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int kMaxIterations = 60;
constexpr double kTolerance = 0.005;
// The delay search: golden sections over the best fit +/- kDelaySpan FIR samples.
constexpr double kDelaySpan = 1.0;
constexpr int kDelaySections = 8;
// How much tighter than its magnitude the pass band's phase is held, in the order the search
// tries them: each flattens the delay further and costs stop-band depth.
constexpr double kPhaseEmphases[] = {1.0, 4.0, 16.0, 64.0, 256.0};
constexpr int kTrims = 8;
// Every kStride-th grid point (and each band's edges) is where the design iterates.
constexpr int kStride = 8;
constexpr double kTrimStep = 0.001;

double Decibels(double magnitude) {
    return 20.0 * std::log10(std::max(magnitude, 1e-300));
}

} // namespace

void CHAD936XEqualisedFIR::Points::Add(double f, double weight, std::complex<double> chainValue) {
    freqs.push_back(f);
    weights.push_back(weight);
    chain.push_back(chainValue);
}

void CHAD936XEqualisedFIR::Prepare(const CHAD936XBBConfig& chain, CHAD936XDirection direction,
                                   const CHAD936XCompensationRequirements& requirements) {
    CHCallGuard("CHAD936XEqualisedFIR::Prepare", [&] {
        const bool transmit = direction == CHAD936XDirection::Transmit;
        m_direction = direction;
        m_firFactor = transmit ? chain.TxFIRFactor : chain.RxFIRFactor;
        m_grid = CHAD936XDesignGrid::Make(CHAD936XDesignGrid::FIRClockHz(chain, direction),
                                          requirements.passHz, requirements.stopHz);
        const CHAD936XChainParts parts = CHAD936XChainParts::Of(chain, transmit, false);
        const double stepHz = m_grid.firClockHz / CHAD936XDesignGrid::kPoints;
        const std::vector<std::complex<double>> withoutFIR =
            CHAD936XChainMagnitude::EvaluateComplex(parts, stepHz, CHAD936XDesignGrid::kHalf + 1);
        const std::vector<double> delay =
            CHAD936XChainMagnitude::GroupDelay(parts, stepHz, m_grid.lastPass + 1);

        // The compensated design's weights: the pass band's make the weighted error the total's
        // error over the ripple allowed, the stop band's what the chain leaves there.
        const double deltaPass = std::pow(10.0, requirements.ripplePeakToPeakDb / 40.0) - 1.0;
        const double stopLevel = std::pow(10.0, requirements.attenuationDb / 20.0);
        const double stopFactor = transmit ? std::sqrt(double(StageFactor(m_firFactor))) : 1.0;
        const auto weight = [&](int k) {
            return k <= m_grid.lastPass
                       ? std::abs(withoutFIR[k]) / deltaPass
                       : std::max(std::abs(withoutFIR[k]) * stopLevel, 1.0) * stopFactor;
        };
        m_all = {};
        m_thinned = {};
        // The iterations need a few points per lobe of the error, not the grid's hundred.
        const auto take = [&](int k, int first, int last) {
            m_all.Add(CHAD936XDesignGrid::Normalised(k), weight(k), withoutFIR[k]);
            if ((k - first) % kStride == 0 || k == last)
                m_thinned.Add(CHAD936XDesignGrid::Normalised(k), weight(k), withoutFIR[k]);
        };
        for (int k = 0; k <= m_grid.lastPass; ++k)
            take(k, 0, m_grid.lastPass);
        m_all.passCount = static_cast<int>(m_all.freqs.size());
        m_thinned.passCount = static_cast<int>(m_thinned.freqs.size());
        for (int k = m_grid.firstStop; k <= CHAD936XDesignGrid::kHalf; ++k)
            take(k, m_grid.firstStop, CHAD936XDesignGrid::kHalf);
        m_all.chainDelay = delay;
        for (int k = 0; k <= m_grid.lastPass; ++k)
            if (k % kStride == 0 || k == m_grid.lastPass) m_thinned.chainDelay.push_back(delay[k]);
        double sum = 0.0;
        for (const double d : delay)
            sum += d;
        m_chainDelayNs = sum / double(delay.size()) * 1e9;
        m_desired.assign(m_thinned.freqs.size(), 0.0);
    });
}

double CHAD936XEqualisedFIR::GroupDelaySpread(const Points& points, const double* taps,
                                              int numTaps) {
    const int count = points.passCount;
    m_response.resize(count);
    m_moments.resize(count);
    CHComplexChebyshevFIR::Response(taps, numTaps, points.freqs.data(), count, m_response.data(),
                                    m_moments.data());
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int i = 0; i < count; ++i) {
        const double d =
            (m_moments[i] / m_response[i]).real() / m_grid.firClockHz + points.chainDelay[i];
        low = std::min(low, d);
        high = std::max(high, d);
    }
    return high - low;
}

double CHAD936XEqualisedFIR::DesignAt(int numTaps, const Balance& balance, double delaySamples) {
    if (m_cancel && *m_cancel) throw CHError("Design cancelled.");
    const Points& p = m_thinned;
    const int count = static_cast<int>(p.freqs.size());
    // The total delays by the FIR's centre plus delaySamples; the FIR supplies what the chain
    // does not. In the pass band the error turned by the target's direction splits into the
    // total's magnitude error (real part) and its phase error (imaginary part).
    const double totalDelay = (numTaps - 1) / 2.0 + delaySamples;
    std::vector<std::complex<double>> directions(count, 1.0);
    std::vector<double> ratios(count, 1.0);
    for (int i = 0; i < p.passCount; ++i) {
        const std::complex<double> delay =
            std::polar(1.0, -2.0 * std::numbers::pi * p.freqs[i] * totalDelay);
        m_desired[i] = delay / p.chain[i];
        directions[i] = std::conj(delay) * p.chain[i] / std::abs(p.chain[i]);
        ratios[i] = balance.phaseEmphasis;
    }
    m_engine.SetErrorShape(std::move(directions), std::move(ratios));
    std::vector<double> weights = p.weights;
    for (int i = 0; i < p.passCount; ++i)
        weights[i] *= balance.passScale;
    m_taps.resize(numTaps);
    m_engine.Design(p.freqs.data(), m_desired.data(), weights.data(), count, numTaps,
                    kMaxIterations, kTolerance, m_taps.data());
    const double spread = GroupDelaySpread(p, m_taps.data(), numTaps);
    if (spread < m_bestSpread) {
        m_bestSpread = spread;
        m_bestDelay = delaySamples;
        m_bestTaps = m_taps;
    }
    return spread;
}

CHAD936XEqualisedCandidate CHAD936XEqualisedFIR::Design(int numTaps, const Balance& balance,
                                                        std::optional<double> delayNs) {
    return CHCallGuard("CHAD936XEqualisedFIR::Design", [&] {
        if (numTaps < 1 || numTaps > 128) throw CHError("Invalid number of taps.");
        m_engine.SetWarmStart(false);
        m_bestSpread = std::numeric_limits<double>::infinity();
        if (delayNs) {
            DesignAt(numTaps, balance, *delayNs * 1e-9 * m_grid.firClockHz);
        } else {
            // Golden sections around the chain's mean delay; neighbouring designs start from
            // each other's weights.
            const double centre = m_chainDelayNs * 1e-9 * m_grid.firClockHz;
            const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
            double a = centre - kDelaySpan, b = centre + kDelaySpan;
            double c = b - ratio * (b - a), d = a + ratio * (b - a);
            double fc = DesignAt(numTaps, balance, c);
            m_engine.SetWarmStart(true);
            double fd = DesignAt(numTaps, balance, d);
            for (int i = 0; i < kDelaySections; ++i) {
                if (fc < fd) {
                    b = d;
                    d = c;
                    fd = fc;
                    c = b - ratio * (b - a);
                    fc = DesignAt(numTaps, balance, c);
                } else {
                    a = c;
                    c = d;
                    fc = fd;
                    d = a + ratio * (b - a);
                    fd = DesignAt(numTaps, balance, d);
                }
            }
        }
        // The search's objective is not smooth: the best design it met is kept, not the
        // section's last.
        const std::vector<float> taps(m_bestTaps.begin(), m_bestTaps.end());
        std::optional<CHAD936XEqualisedCandidate> kept;
        for (int j = 0; j < kTrims; ++j) {
            CHAD936XEqualisedCandidate candidate =
                Measure(CHAD936XFIRQuantiser::Quantise(taps.data(), numTaps, m_direction,
                                                       m_firFactor, 1.0 - kTrimStep * j),
                        m_bestDelay);
            if (!kept || candidate.figures.stopAttenuationDb > kept->figures.stopAttenuationDb)
                kept = std::move(candidate);
        }
        return std::move(*kept);
    });
}

CHAD936XEqualisedCandidate CHAD936XEqualisedFIR::Measure(CHAD936XQuantisedFIR fir,
                                                         double delaySamples) {
    const Points& p = m_all;
    const int n = static_cast<int>(fir.taps.size());
    const std::vector<double> taps(fir.taps.begin(), fir.taps.end());
    const int count = static_cast<int>(p.freqs.size());
    m_response.resize(count);
    CHComplexChebyshevFIR::Response(taps.data(), n, p.freqs.data(), count, m_response.data());
    const double atZero = std::abs(m_response[0]);
    double passMin = std::numeric_limits<double>::infinity(), passMax = 0.0, stopMax = 0.0;
    for (int i = 0; i < count; ++i) {
        const double total = std::abs(m_response[i]) / atZero * std::abs(p.chain[i]);
        if (i < p.passCount) {
            passMin = std::min(passMin, total);
            passMax = std::max(passMax, total);
        } else {
            stopMax = std::max(stopMax, total);
        }
    }
    CHAD936XEqualisedCandidate candidate;
    candidate.figures = {Decibels(passMax) - Decibels(passMin),
                         Decibels(std::abs(p.chain[0])) - Decibels(stopMax), p.passCount,
                         count - p.passCount};
    candidate.groupDelayPeakToPeakNs = GroupDelaySpread(p, taps.data(), n) * 1e9;
    candidate.delayNs = delaySamples / m_grid.firClockHz * 1e9;
    candidate.fir = std::move(fir);
    return candidate;
}

std::pair<CHAD936XEqualisedCandidate, bool>
CHAD936XEqualisedFIR::BestOfCount(int numTaps, const CHAD936XCompensationRequirements& wanted,
                                  std::optional<double> delayNs) {
    const auto holdsBands = [&](const CHAD936XEqualisedCandidate& c) {
        return c.figures.passRippleDb <= wanted.ripplePeakToPeakDb &&
               c.figures.stopAttenuationDb >= wanted.attenuationDb;
    };
    const auto flat = [&](const CHAD936XEqualisedCandidate& c) {
        return !wanted.groupDelayNs || c.groupDelayPeakToPeakNs <= *wanted.groupDelayNs;
    };
    // A design that holds the bands beats one that does not; among those that do, the flatter
    // delay wins, among those that do not, the smaller miss of the two bands.
    const auto bandMiss = [&](const CHAD936XEqualisedCandidate& c) {
        return std::max(0.0, c.figures.passRippleDb - wanted.ripplePeakToPeakDb) * 100.0 +
               std::max(0.0, wanted.attenuationDb - c.figures.stopAttenuationDb);
    };
    const auto better = [&](const CHAD936XEqualisedCandidate& c,
                            const CHAD936XEqualisedCandidate& than) {
        if (holdsBands(c) != holdsBands(than)) return holdsBands(c);
        if (!holdsBands(c)) return bandMiss(c) < bandMiss(than);
        return c.groupDelayPeakToPeakNs < than.groupDelayPeakToPeakNs;
    };
    std::optional<CHAD936XEqualisedCandidate> best;
    Balance balance;
    for (const double emphasis : kPhaseEmphases) {
        balance.phaseEmphasis = emphasis;
        CHAD936XEqualisedCandidate candidate = Design(numTaps, balance, delayNs);
        if (!holdsBands(candidate)) {
            // One band has room the other lacks: weigh the pass band so that both miss (or
            // keep) by the same ratio, and keep that balance for the heavier phase weights.
            const double passRatio = (std::pow(10.0, candidate.figures.passRippleDb / 40.0) - 1.0) /
                                     (std::pow(10.0, wanted.ripplePeakToPeakDb / 40.0) - 1.0);
            const double stopRatio =
                std::pow(10.0, (wanted.attenuationDb - candidate.figures.stopAttenuationDb) / 20.0);
            Balance rebalanced = balance;
            rebalanced.passScale *= std::sqrt(passRatio / stopRatio);
            CHAD936XEqualisedCandidate second = Design(numTaps, rebalanced, delayNs);
            if (better(second, candidate)) {
                candidate = std::move(second);
                balance = rebalanced;
            }
        }
        if (holdsBands(candidate) && flat(candidate)) return {std::move(candidate), true};
        if (!best || better(candidate, *best)) best = std::move(candidate);
        // A heavier phase weight only takes more from bands already short.
        if (!holdsBands(*best)) break;
    }
    return {std::move(*best), false};
}

CHAD936XCompensatedResult
CHAD936XEqualisedFIR::DesignFor(const CHAD936XBBConfig& chain, CHAD936XDirection direction,
                                const CHAD936XCompensationRequirements& wanted, int maxTaps,
                                std::optional<double> delayNs) {
    return CHCallGuard("CHAD936XEqualisedFIR::DesignFor", [&] {
        Prepare(chain, direction, wanted);
        const int step = CHAD936XLoadingRules::kTapStep;
        const int most = (maxTaps - maxTaps % step) / step;
        if (most < 1) throw CHError("Invalid number of taps.");
        auto [kept, meets] = BestOfCount(most * step, wanted, delayNs);
        if (meets) {
            // The fewest taps that still meet, by halving: more taps never do worse.
            int low = 0, high = most; // low misses (or is none), high meets
            while (high - low > 1) {
                const int middle = (low + high) / 2;
                auto [candidate, candidateMeets] = BestOfCount(middle * step, wanted, delayNs);
                if (candidateMeets) {
                    kept = std::move(candidate);
                    high = middle;
                } else {
                    low = middle;
                }
            }
        }
        CHAD936XBBConfig config;
        config.CopyFrom(&chain);
        kept.fir.InstallIn(config, direction);
        CHAD936XCompensatedResult result;
        result.fir = std::move(kept.fir);
        result.Judge(config, direction, m_grid, wanted, m_calculator);
        return result;
    });
}

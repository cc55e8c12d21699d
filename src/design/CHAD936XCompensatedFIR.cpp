#include "design/CHAD936XCompensatedFIR.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "dsp/CHEquirippleCheck.h"
#include "models/ad936x/CHAD936XChainParts.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kTrims = 32;
// A stop band missed by more than this (dB) with the most taps is traded for pass-band ripple;
// closer misses keep the balance the requirements' weights give.
constexpr double kFarMissDb = 6.0;
constexpr int kTradeSteps = 40;
constexpr double kTradeFactor = 0.9;
// What the tap polish may add to the pass-band ripple (dB) for a deeper stop band.
constexpr double kPolishRippleDb = 1e-3;
constexpr int kPolishSweeps = 50;
constexpr double kTrimStep = 0.001;

// The design problem on the grid's pass and stop points, and what measuring a design needs.
struct Target {
    int passCount = 0;       // the first passCount points are the pass band's
    std::vector<int> points; // grid indices, pass band first
    std::vector<double> freqs, desired;
    std::vector<double> chain;       // the chain without the FIR at each point
    std::vector<double> weights;     // before any relaxing of the pass band, unnormalised
    std::vector<double> cosines;     // cos(2 pi f): the amplitude's abscissae
    std::vector<double> halfCosines; // cos(pi f): the factor an even length leaves out
};

Target MakeTarget(const std::vector<double>& chain, const CHAD936XDesignGrid& grid,
                  const CHAD936XCompensationRequirements& req, double stopFactor) {
    Target t;
    const double deltaPass = std::pow(10.0, req.ripplePeakToPeakDb / 40.0) - 1.0;
    const double stopLevel = std::pow(10.0, req.attenuationDb / 20.0);
    const auto add = [&](int k, double desired, double weight) {
        t.points.push_back(k);
        t.freqs.push_back(CHAD936XDesignGrid::Normalised(k));
        t.desired.push_back(desired);
        t.weights.push_back(weight);
        t.chain.push_back(chain[k]);
    };
    for (int k = 0; k <= grid.lastPass; ++k)
        add(k, 1.0 / chain[k], chain[k] / deltaPass);
    t.passCount = grid.lastPass + 1;
    for (int k = grid.firstStop; k <= CHAD936XDesignGrid::kHalf; ++k)
        add(k, 0.0, std::max(chain[k] * stopLevel, 1.0) * stopFactor);
    for (const double f : t.freqs) {
        t.cosines.push_back(std::cos(2.0 * kPi * f));
        t.halfCosines.push_back(std::cos(kPi * f));
    }
    return t;
}

// The exchange's weights: the pass band's scaled by passScale, all divided by their maximum.
std::vector<double> Weights(const Target& t, double passScale) {
    std::vector<double> weights = t.weights;
    for (int i = 0; i < t.passCount; ++i)
        weights[i] *= passScale;
    const double largest = *std::max_element(weights.begin(), weights.end());
    for (double& w : weights)
        w /= largest;
    return weights;
}

bool AllFinite(const std::vector<float>& taps) {
    return std::all_of(taps.begin(), taps.end(), [](float v) { return std::isfinite(v); });
}

// The total's figures for quantised taps, as MeasureBands takes them from the grid: their
// response, normalised to 0 Hz as the chain model normalises every stage, times the chain
// without the FIR.
CHBandFigures QuickFigures(const CHAD936XQuantisedFIR& fir, const Target& t,
                           const std::vector<double>& chain) {
    const int n = static_cast<int>(fir.taps.size());
    const std::vector<float> taps(fir.taps.begin(), fir.taps.end());
    const int count = static_cast<int>(t.points.size());
    std::vector<double> amplitude(count);
    CHEquirippleCheck::Amplitude(taps.data(), n, t.cosines.data(), count, amplitude.data());
    const double atZero = std::fabs(amplitude[0]);
    for (int i = 0; i < count; ++i) {
        const double a = n % 2 == 0 ? amplitude[i] * t.halfCosines[i] : amplitude[i];
        amplitude[i] = std::fabs(a) / atZero * chain[t.points[i]];
    }
    const std::span<const double> total(amplitude);
    return MeasureBandFigures(chain[0], total.first(t.passCount), total.subspan(t.passCount));
}

} // namespace

CHAD936XCompensatedFIR::CHAD936XCompensatedFIR()
    : m_engine("CHAD936XCompensatedFIR::AllocateWorkMemory") {}

CHAD936XCompensatedResult
CHAD936XCompensatedFIR::Design(const CHAD936XBBConfig& chain, CHAD936XDirection direction,
                               const CHAD936XCompensationRequirements& requirements, int maxTaps) {
    return CHCallGuard("CHAD936XCompensatedFIR::Design", [&] {
        const bool transmit = direction == CHAD936XDirection::Transmit;
        const int firFactor = transmit ? chain.TxFIRFactor : chain.RxFIRFactor;
        const CHAD936XDesignGrid grid =
            CHAD936XDesignGrid::Make(CHAD936XDesignGrid::FIRClockHz(chain, direction),
                                     requirements.passHz, requirements.stopHz);
        // The target in double precision: the exchange's divided differences would magnify the
        // single-precision rounding of the response calculator far beyond any requirement.
        const std::vector<double> withoutFIR = CHAD936XChainMagnitude::Evaluate(
            CHAD936XChainParts::Of(chain, transmit, false),
            grid.firClockHz / CHAD936XDesignGrid::kPoints, CHAD936XDesignGrid::kHalf + 1);
        // An interpolating FIR's stop band images sit at its ratio's times the level.
        const double stopFactor = transmit ? std::sqrt(double(StageFactor(firFactor))) : 1.0;
        const Target target = MakeTarget(withoutFIR, grid, requirements, stopFactor);
        const auto meets = [&](const CHBandFigures& f) {
            return f.passRippleDb <= requirements.ripplePeakToPeakDb &&
                   f.stopAttenuationDb >= requirements.attenuationDb;
        };
        // The quantised design of n taps with the pass band's weights scaled by passScale, and
        // its total's figures; nothing where the exchange gives no sound design.
        struct Attempt {
            CHAD936XQuantisedFIR fir;
            CHBandFigures figures;
        };
        const auto attempt = [&](int n, double passScale, int trims) -> std::optional<Attempt> {
            if (m_cancel && *m_cancel) throw CHError("Design cancelled.");
            const std::vector<double> weights = Weights(target, passScale);
            const int gridSize = static_cast<int>(target.freqs.size());
            if (gridSize <= CHRemezExchange::NumFunctions(n)) return std::nullopt;
            std::vector<float> taps(n);
            const CHRemezExchange::Outcome outcome =
                m_engine.RunOnGrid(target.freqs.data(), target.desired.data(), weights.data(),
                                   gridSize, n, kMaxIterations, taps.data());
            if (!(outcome.converged && outcome.equiripple && AllFinite(taps))) return std::nullopt;
            std::optional<Attempt> kept;
            for (int j = 0; j < trims; ++j) {
                Attempt a{CHAD936XFIRQuantiser::Quantise(taps.data(), n, direction, firFactor,
                                                         1.0 - kTrimStep * j),
                          {}};
                a.figures = QuickFigures(a.fir, target, withoutFIR);
                if (!kept || a.figures.stopAttenuationDb > kept->figures.stopAttenuationDb)
                    kept = std::move(a);
                if (meets(kept->figures)) break;
            }
            return kept;
        };

        std::optional<Attempt> best;
        const int step = CHAD936XLoadingRules::kTapStep;
        const int most = maxTaps - maxTaps % step;
        for (int n = most; n >= CHAD936XLoadingRules::kMinTaps; n -= step) {
            std::optional<Attempt> candidate = attempt(n, 1.0, kTrims);
            if (!candidate) {
                if (best) break;
                continue;
            }
            if (best && !meets(candidate->figures)) break;
            best = std::move(candidate);
            if (!meets(best->figures)) break;
        }
        if (!best)
            throw CHError("No sound equiripple design exists with " + std::to_string(maxTaps) +
                          " taps or fewer for these requirements.");
        if (requirements.attenuationDb - best->figures.stopAttenuationDb > kFarMissDb) {
            // Far too few taps for the band: the stop band is kept (the rejection a channel
            // needs) and the pass band pays, its weight relaxed by steps of kTradeFactor to the
            // first step at which the stop band is met, or to the last. The stop band deepens as
            // the pass band is relaxed, so the step is found by halving the range of steps, each
            // step judged by its best rounding; a step without a sound design counts as too far.
            const int n = static_cast<int>(best->fir.taps.size());
            std::vector<std::optional<Attempt>> steps(kTradeSteps + 1);
            const auto settles = [&](int stepIndex) {
                steps[stepIndex] = attempt(n, std::pow(kTradeFactor, stepIndex), kTrims);
                return !steps[stepIndex] ||
                       steps[stepIndex]->figures.stopAttenuationDb >= requirements.attenuationDb;
            };
            int chosen = kTradeSteps;
            if (settles(kTradeSteps)) {
                // Step low is sound and short of the stop band; step high meets it or is unsound.
                int low = 0, high = kTradeSteps;
                while (high - low > 1) {
                    const int middle = (low + high) / 2;
                    (settles(middle) ? high : low) = middle;
                }
                chosen = steps[high] ? high : low;
            }
            if (steps[chosen]) best = std::move(steps[chosen]);
        }
        if (!meets(best->figures)) {
            // Still short: take back what the rounding of the taps cost the stop band.
            m_polish.Run({target.freqs, target.chain, target.passCount}, best->fir,
                         best->figures.passRippleDb + kPolishRippleDb, kPolishSweeps);
        }

        // The delivered design as the chain model runs it.
        CHAD936XBBConfig config;
        config.CopyFrom(&chain);
        best->fir.InstallIn(config, direction);
        CHAD936XCompensatedResult result;
        result.fir = std::move(best->fir);
        result.Judge(config, direction, grid, requirements, m_calculator);
        return result;
    });
}

CHBandFigures CHAD936XCompensatedFIR::MeasureTotal(const CHAD936XBBConfig& config,
                                                   CHAD936XDirection direction,
                                                   const CHAD936XDesignGrid& grid) {
    return CHAD936XTotalResponse::Measure(
        CHAD936XTotalResponse::Magnitude(config, direction, grid, m_calculator), grid);
}

void CHAD936XCompensatedResult::Judge(const CHAD936XBBConfig& config, CHAD936XDirection direction,
                                      const CHAD936XDesignGrid& grid,
                                      const CHAD936XCompensationRequirements& wanted,
                                      CHAD936XBBConfigResponse& calculator) {
    total = CHAD936XTotalResponse::Measure(
        CHAD936XTotalResponse::Magnitude(config, direction, grid, calculator), grid);
    groupDelay = CHAD936XTotalResponse::MeasureGroupDelay(config, direction, grid);
    rippleMissDb = std::max(0.0, total.passRippleDb - wanted.ripplePeakToPeakDb);
    attenuationMissDb = std::max(0.0, wanted.attenuationDb - total.stopAttenuationDb);
    groupDelayMissNs = wanted.groupDelayNs
                           ? std::max(0.0, groupDelay.totalPeakToPeakNs - *wanted.groupDelayNs)
                           : 0.0;
    meets = rippleMissDb == 0.0 && attenuationMissDb == 0.0 && groupDelayMissNs == 0.0;
}

std::string CHAD936XCompensatedFIR::MissNote(const CHAD936XCompensatedResult& result, int numTaps) {
    if (result.meets) return {};
    std::string misses;
    if (result.rippleMissDb > 0.0)
        misses = CHNumberText::Fixed(result.rippleMissDb, 4) + " dB of pass-band ripple";
    if (result.attenuationMissDb > 0.0)
        misses += (misses.empty() ? "" : " and ") +
                  CHNumberText::Fixed(result.attenuationMissDb, 2) + " dB of stop-band attenuation";
    if (result.groupDelayMissNs > 0.0)
        misses += (misses.empty() ? "" : " and ") +
                  CHNumberText::Fixed(result.groupDelayMissNs, 3) + " ns of group delay (p-p)";
    return "With " + std::to_string(numTaps) + " taps the total misses the requirements by " +
           misses + ".";
}

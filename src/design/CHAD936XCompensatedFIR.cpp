#include "design/CHAD936XCompensatedFIR.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "dsp/CHEquirippleCheck.h"
#include "models/ad936x/CHAD936XChainParts.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kPi = 3.141592653589793;

// The design problem on the grid's pass and stop points, and what measuring a design needs.
struct Target {
    std::vector<int> points; // grid indices, pass band first
    std::vector<double> freqs, desired, weights;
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
    };
    for (int k = 0; k <= grid.lastPass; ++k)
        add(k, 1.0 / chain[k], chain[k] / deltaPass);
    for (int k = grid.firstStop; k <= CHAD936XDesignGrid::kHalf; ++k)
        add(k, 0.0, std::max(chain[k] * stopLevel, 1.0) * stopFactor);
    const double largest = *std::max_element(t.weights.begin(), t.weights.end());
    for (double& w : t.weights)
        w /= largest;
    for (const double f : t.freqs) {
        t.cosines.push_back(std::cos(2.0 * kPi * f));
        t.halfCosines.push_back(std::cos(kPi * f));
    }
    return t;
}

bool AllFinite(const std::vector<float>& taps) {
    return std::all_of(taps.begin(), taps.end(), [](float v) { return std::isfinite(v); });
}

// The total's figures for quantised taps: their response, normalised to 0 Hz as the chain model
// normalises every stage, times the chain without the FIR.
CHBandFigures QuickFigures(const CHAD936XQuantisedFIR& fir, const Target& t,
                           const std::vector<double>& chain, const CHAD936XDesignGrid& grid) {
    const int n = static_cast<int>(fir.taps.size());
    const std::vector<float> taps(fir.taps.begin(), fir.taps.end());
    const int count = static_cast<int>(t.points.size());
    std::vector<double> amplitude(count);
    CHEquirippleCheck::Amplitude(taps.data(), n, t.cosines.data(), count, amplitude.data());
    std::vector<double> total(CHAD936XDesignGrid::kHalf + 1, 0.0);
    const double atZero = std::fabs(amplitude[0]);
    for (int i = 0; i < count; ++i) {
        const double a = n % 2 == 0 ? amplitude[i] * t.halfCosines[i] : amplitude[i];
        total[t.points[i]] = std::fabs(a) / atZero * chain[t.points[i]];
    }
    return CHAD936XTotalResponse::Measure(total, grid);
}

void SetTaps(CHAD936XBBConfig& config, CHAD936XDirection direction,
             const CHAD936XQuantisedFIR& fir) {
    const int n = static_cast<int>(fir.taps.size());
    if (direction == CHAD936XDirection::Transmit) {
        config.SetTxFIRTaps(n ? fir.taps.data() : nullptr, n);
        config.TxFIRGain = fir.gainDb;
    } else {
        config.SetRxFIRTaps(n ? fir.taps.data() : nullptr, n);
        config.RxFIRGain = fir.gainDb;
    }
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
        const int gridSize = static_cast<int>(target.freqs.size());

        std::optional<CHAD936XCompensatedResult> best;
        const int step = CHAD936XLoadingRules::kTapStep;
        for (int n = maxTaps - maxTaps % step; n >= CHAD936XLoadingRules::kMinTaps; n -= step) {
            if (gridSize <= CHRemezExchange::NumFunctions(n)) continue;
            std::vector<float> taps(n);
            const CHRemezExchange::Outcome outcome =
                m_engine.RunOnGrid(target.freqs.data(), target.desired.data(),
                                   target.weights.data(), gridSize, n, kMaxIterations, taps.data());
            const bool sound = outcome.converged && outcome.equiripple && AllFinite(taps);
            if (!sound) {
                if (best) break;
                continue;
            }
            CHAD936XCompensatedResult candidate;
            candidate.fir = CHAD936XFIRQuantiser::Quantise(taps.data(), n, direction, firFactor);
            const CHBandFigures quick = QuickFigures(candidate.fir, target, withoutFIR, grid);
            candidate.meets = quick.passRippleDb <= requirements.ripplePeakToPeakDb &&
                              quick.stopAttenuationDb >= requirements.attenuationDb;
            if (best && !candidate.meets) break;
            best = std::move(candidate);
            if (!best->meets) break;
        }
        if (!best)
            throw CHError("No sound equiripple design exists with " + std::to_string(maxTaps) +
                          " taps or fewer for these requirements.");

        // The delivered design as the chain model runs it.
        CHAD936XBBConfig config;
        config.CopyFrom(&chain);
        SetTaps(config, direction, best->fir);
        best->total = MeasureTotal(config, direction, grid);
        best->rippleMissDb =
            std::max(0.0, best->total.passRippleDb - requirements.ripplePeakToPeakDb);
        best->attenuationMissDb =
            std::max(0.0, requirements.attenuationDb - best->total.stopAttenuationDb);
        best->meets = best->rippleMissDb == 0.0 && best->attenuationMissDb == 0.0;
        return *best;
    });
}

CHBandFigures CHAD936XCompensatedFIR::MeasureTotal(const CHAD936XBBConfig& config,
                                                   CHAD936XDirection direction,
                                                   const CHAD936XDesignGrid& grid) {
    return CHAD936XTotalResponse::Measure(
        CHAD936XTotalResponse::Magnitude(config, direction, grid, m_calculator), grid);
}

std::string CHAD936XCompensatedFIR::MissNote(const CHAD936XCompensatedResult& result, int numTaps) {
    if (result.meets) return {};
    std::string misses;
    if (result.rippleMissDb > 0.0)
        misses = CHNumberText::Fixed(result.rippleMissDb, 4) + " dB of pass-band ripple";
    if (result.attenuationMissDb > 0.0)
        misses += (misses.empty() ? "" : " and ") +
                  CHNumberText::Fixed(result.attenuationMissDb, 2) + " dB of stop-band attenuation";
    return "With " + std::to_string(numTaps) + " taps the total misses the requirements by " +
           misses + ".";
}

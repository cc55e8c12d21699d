#include "design/CHAD936XSearchChain.h"

#include "core/CHError.h"
#include "dsp/CHEquirippleCheck.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Scalings tried before rounding: rounding a slightly smaller set leaves other errors.
constexpr int kTrims = 3;
constexpr double kTrimStep = 0.001;
// Exchanges spent finding the stop band that just keeps the ripple when nothing meets.
constexpr int kTradeSteps = 6;
// The ripple margin (dB of the pass band's deviation) the trade aims at, so that rounding
// leaves the ripple met.
constexpr double kTradeAimDb = 0.05;
constexpr double kLargestTradeStepDb = 24.0;

double Decibels(double magnitude) {
    return 20.0 * std::log10(std::max(magnitude, 1e-300));
}

// The pass band's deviation (+/-, linear) of a peak-to-peak ripple in dB.
double Deviation(double ripplePeakToPeakDb) {
    return std::pow(10.0, ripplePeakToPeakDb / 40.0) - 1.0;
}

CHAD936XSearchJudgement Judge(const CHAD936XDirectionRequirements& req, const CHBandFigures& f,
                              bool sound, bool boostAllowed) {
    CHAD936XSearchJudgement j;
    if (!sound) {
        j.margin = -1e300;
        j.rippleMissDb = j.attenuationMissDb = 1e300;
        return j;
    }
    j.rippleMet = f.passRippleDb <= req.ripplePeakToPeakDb;
    j.meets = j.rippleMet && f.stopAttenuationDb >= req.attenuationDb;
    j.qualifies = j.meets && boostAllowed;
    const double rippleMargin =
        Decibels(Deviation(req.ripplePeakToPeakDb)) - Decibels(Deviation(f.passRippleDb));
    j.rippleMarginDb = rippleMargin;
    j.attenuationMarginDb = f.stopAttenuationDb - req.attenuationDb;
    j.margin = std::min(j.rippleMarginDb, j.attenuationMarginDb);
    j.rippleMissDb = std::max(0.0, f.passRippleDb - req.ripplePeakToPeakDb);
    j.attenuationMissDb = std::max(0.0, req.attenuationDb - f.stopAttenuationDb);
    return j;
}

} // namespace

double CHAD936XSearchJudgement::Score() const {
    if (qualifies) return 2e6 + margin;
    if (rippleMet) return 1e6 - attenuationMissDb;
    return -rippleMissDb;
}

double CHAD936XSearchJudgement::Shortfall() const {
    return rippleMet ? attenuationMissDb : 1e6 + rippleMissDb;
}

CHAD936XSearchDesigner::CHAD936XSearchDesigner()
    : m_engine("CHAD936XSearchDesigner::AllocateWorkMemory") {
    // A search runs its designs one after another: a helper thread per design costs more CPU
    // than it saves.
    m_engine.SetHelperThread(false);
}

void CHAD936XSearchDesigner::Clear() {
    m_designs.clear();
}

std::vector<const CHAD936XSearchDesign*>
CHAD936XSearchDesigner::Of(const CHAD936XSearchChain& chain) const {
    std::vector<const CHAD936XSearchDesign*> designs;
    for (const auto& [key, design] : m_designs)
        if (std::get<0>(key) == &chain) designs.push_back(design.get());
    return designs;
}

void CHAD936XSearchDesigner::Measure(CHAD936XSearchChain& chain, CHAD936XSearchDesign& d) {
    // The total as the chip runs the rounded taps: their response normalised at 0 Hz (the gain
    // setting scales every frequency alike) times the chain without the FIR.
    const int n = d.taps();
    const std::vector<double>& magnitude = chain.Magnitude(d.bandwidthHz);
    const int count = static_cast<int>(magnitude.size());
    const int passCount = chain.PassCount();
    m_taps.assign(d.fir.taps.begin(), d.fir.taps.end());
    m_amplitude.resize(count);
    m_total.resize(count);
    CHEquirippleCheck::Amplitude(m_taps.data(), n, chain.PassCosines().data(), passCount,
                                 m_amplitude.data());
    CHEquirippleCheck::Amplitude(m_taps.data(), n, chain.StopCosines().data(), count - passCount,
                                 m_amplitude.data() + passCount);
    const double atZero = std::fabs(m_amplitude[0]);
    double boost = 0.0;
    for (int i = 0; i < count; ++i) {
        const double fir =
            std::fabs(n % 2 == 0 ? m_amplitude[i] * chain.HalfCosine(i) : m_amplitude[i]) / atZero;
        if (i < chain.PassCount()) boost = std::max(boost, fir);
        m_total[i] = fir * magnitude[i];
    }
    const std::span<const double> total(m_total);
    d.total = MeasureBandFigures(total[0], total.first(passCount), total.subspan(passCount));
    d.boostDb = Decibels(boost);
    d.judgement = Judge(chain.Requirements(), d.total, true,
                        d.boostDb <= CHAD936XRequirementSearch::kMaxBoostDb ||
                            chain.BoostExempt(d.bandwidthHz));
}

const CHAD936XSearchDesign& CHAD936XSearchDesigner::Design(CHAD936XSearchChain& chain,
                                                           std::uint32_t bw, int numTaps,
                                                           double stopTargetDb) {
    const Key key{&chain, bw, numTaps, stopTargetDb};
    if (const auto it = m_designs.find(key); it != m_designs.end()) return *it->second;
    if (m_cancel && *m_cancel) throw CHError("Design cancelled.");
    auto design = std::make_unique<CHAD936XSearchDesign>();
    design->bandwidthHz = bw;
    design->stopTargetDb = stopTargetDb;

    // The peer-proven weighting: the pass band asks 1 / chain within the ripple, the stop band
    // is weighted by what the chain leaves there (an interpolating FIR's images sum at its
    // ratio's power).
    const CHAD936XDirectionRequirements& req = chain.Requirements();
    const std::vector<double>& magnitude = chain.Magnitude(bw);
    const std::vector<int>& points = chain.DesignPoints();
    const int size = static_cast<int>(points.size());
    const double deltaPass = Deviation(req.ripplePeakToPeakDb);
    const double stopLevel = std::pow(10.0, stopTargetDb / 20.0);
    const double stopFactor = chain.Transmit() ? std::sqrt(double(chain.FIRRatio())) : 1.0;
    std::vector<double>& desired = m_desired;
    std::vector<double>& weights = m_weights;
    desired.resize(size);
    weights.resize(size);
    for (int j = 0; j < size; ++j) {
        const int i = points[j];
        const double c = magnitude[i];
        const bool pass = i < chain.PassCount();
        desired[j] = pass ? 1.0 / c : 0.0;
        weights[j] = pass ? c / deltaPass : std::max(c * stopLevel, 1.0) * stopFactor;
    }
    const double largest = *std::max_element(weights.begin(), weights.end());
    for (double& w : weights)
        w /= largest;

    std::vector<float>& taps = m_designed;
    taps.resize(numTaps);
    bool sound = size > CHRemezExchange::NumFunctions(numTaps);
    if (sound) {
        const CHRemezExchange::Outcome outcome =
            m_engine.RunOnGrid(chain.DesignFreqs().data(), desired.data(), weights.data(), size,
                               numTaps, kMaxIterations, taps.data());
        sound = outcome.converged && outcome.equiripple &&
                std::all_of(taps.begin(), taps.end(), [](float v) { return std::isfinite(v); });
    }
    if (sound) {
        CHAD936XSearchDesign trial = *design;
        for (int t = 0; t < kTrims; ++t) {
            trial.fir = CHAD936XFIRQuantiser::Quantise(taps.data(), numTaps, chain.Direction(),
                                                       chain.Factors().fir, 1.0 - kTrimStep * t);
            Measure(chain, trial);
            if (t == 0 || trial.judgement.Score() > design->judgement.Score()) *design = trial;
            if (design->judgement.qualifies) break;
        }
        design->sound = true;
    } else {
        design->judgement = Judge(req, {}, false, false);
    }
    return *m_designs.emplace(key, std::move(design)).first->second;
}

const CHAD936XSearchDesign& CHAD936XSearchDesigner::Trade(CHAD936XSearchChain& chain,
                                                          std::uint32_t bw, int numTaps) {
    // With n taps the pass band's deviation and the stop band's roughly keep their product: a
    // stop band x dB deeper costs about x / 2 dB of ripple margin. The stop target that just keeps
    // the ripple is found by secant steps from there.
    const double required = chain.Requirements().attenuationDb;
    const auto rippleMargin = [&](const CHAD936XSearchDesign& d) {
        return d.sound ? Decibels(Deviation(chain.Requirements().ripplePeakToPeakDb)) -
                             Decibels(Deviation(d.total.passRippleDb)) - kTradeAimDb
                       : -kLargestTradeStepDb;
    };
    const CHAD936XSearchDesign* best = &Design(chain, bw, numTaps, required);
    double a0 = required, g0 = rippleMargin(*best);
    double a1 = a0 + std::clamp(2.0 * g0, -kLargestTradeStepDb, kLargestTradeStepDb);
    for (int step = 0; step < kTradeSteps; ++step) {
        const double target = std::round(a1 * 1000.0) / 1000.0;
        const CHAD936XSearchDesign& d = Design(chain, bw, numTaps, target);
        if (d.judgement.Score() > best->judgement.Score()) best = &d;
        const double g1 = rippleMargin(d);
        if (std::fabs(g1) < 0.02) break;
        double next = a1 + 2.0 * g1;
        if (g1 != g0 && std::isfinite(g1) && std::isfinite(g0))
            next = a1 - g1 * (a1 - a0) / (g1 - g0);
        next = std::clamp(next, a1 - kLargestTradeStepDb, a1 + kLargestTradeStepDb);
        a0 = a1;
        g0 = g1;
        a1 = next;
    }
    return *best;
}

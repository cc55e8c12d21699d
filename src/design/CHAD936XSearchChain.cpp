#include "design/CHAD936XSearchChain.h"

#include "core/CHNumberText.h"
#include "design/CHAD936XDesignGrid.h"
#include "design/CHAD936XDesignLimits.h"
#include "models/ad936x/CHAD936XChainParts.h"
#include "models/ad936x/CHAD936XLimits.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int kPoints = CHAD936XDesignGrid::kPoints;
constexpr int kHalf = CHAD936XDesignGrid::kHalf;
static_assert((kPoints & (kPoints - 1)) == 0, "the cosine table relies on a power of two");
// Design points per approximating function: enough for the exchange to place its extremals;
// every design is judged on the dense grid afterwards.
constexpr int kDesignDensity = 16;
// The predicted boost of the first cutoff tried: what the headroom leaves once ripple and the
// rounding of taps have had their share.
constexpr double kFirstBoostDb = 5.0;
// The gentler cutoff tried next.
constexpr double kGentleBoostDb = 1.5;
constexpr std::uint32_t kBandwidthStepHz = 10000; // the tuning's step of baseband bandwidth

double Decibels(double magnitude) {
    return 20.0 * std::log10(std::max(magnitude, 1e-300));
}

// cos(2 pi k / kPoints) and cos(pi k / kPoints) for k = 0 ... kPoints: every chain's points are
// some of these, so they are computed once per process.
struct GridCosines {
    std::vector<double> full, half;

    static const GridCosines& Table() {
        static const GridCosines table = [] {
            GridCosines t;
            t.half.resize(kPoints + 1);
            t.full.resize(kPoints + 1);
            for (int k = 0; k <= kPoints; ++k)
                t.half[k] = std::cos(std::numbers::pi * (static_cast<double>(k) / kPoints));
            // kPoints is a power of two, so 2 pi k / kPoints is pi (2k) / kPoints to the bit.
            for (int k = 0; k <= kPoints; ++k)
                t.full[k] =
                    2 * k <= kPoints
                        ? t.half[2 * k]
                        : std::cos(2.0 * std::numbers::pi * (static_cast<double>(k) / kPoints));
            return t;
        }();
        return table;
    }
};

CHAD936XLimits::RangeHz CutoffRange(bool transmit, double maxCutoffHz) {
    namespace L = CHAD936XLimits;
    // Within the bandwidth the chip tunes and with both corners within what the lines accept.
    const L::AnalogSection& third = transmit ? L::kTxThirdOrder : L::kRxThirdOrder;
    const L::AnalogSection& first = transmit ? L::kTxFirstOrder : L::kRxFirstOrder;
    const L::RangeHz tuned = transmit ? L::kTxBasebandBandwidth : L::kRxBasebandBandwidth;
    return {std::max({tuned.low, third.cornerRange.low / third.scale,
                      first.cornerRange.low / first.scale}),
            std::min({tuned.high, third.cornerRange.high / third.scale,
                      first.cornerRange.high / first.scale, maxCutoffHz})};
}

} // namespace

std::optional<CHAD936XSearchRates>
CHAD936XSearchRates::Of(CHAD936XDirection direction, double rateHz, const CHAD936XStageFactors& f) {
    const double ratio =
        StageFactor(f.fir) * StageFactor(f.hb1) * StageFactor(f.hb2) * StageFactor(f.hb3);
    if (!(rateHz > 0.0) ||
        std::round(rateHz) * ratio > double(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    CHAD936XSearchRates rates;
    CHAD936XChainDesign::FillRates(rates.config, direction, rateHz, f);
    const bool transmit = direction == CHAD936XDirection::Transmit;
    rates.converterHz = transmit ? rates.config.DACRate : rates.config.ADCRate;
    rates.basebandHz = transmit ? rates.config.TxInputRate : rates.config.RxOutputRate;
    if (!CHAD936XLimits::WithinLimits(rates.converterHz,
                                      CHAD936XDesignLimits::ConverterRange(direction)))
        return std::nullopt;
    const std::optional<std::uint32_t> pll = CHAD936XDesignLimits::FindBBPLLRate(rates.converterHz);
    if (!pll) return std::nullopt;
    rates.pllHz = *pll;
    rates.config.BBPLLRate = *pll;
    return rates;
}

int CHAD936XSearchRates::PairBudget(const CHAD936XSearchRates& tx, const CHAD936XSearchRates& rx,
                                    const CHAD936XStageFactors& t, const CHAD936XStageFactors& r) {
    namespace L = CHAD936XLimits;
    const std::uint64_t dac = tx.converterHz;
    if (rx.converterHz != dac && rx.converterHz != 2 * dac) return 0;
    if (tx.pllHz != rx.pllHz) return 0;
    if ((StageFactor(t.hb3) == 3) != (StageFactor(r.hb3) == 3)) return 0;
    if (!L::WithinLimits(tx.basebandHz, L::kBasebandRate) ||
        !L::WithinLimits(rx.basebandHz, L::kBasebandRate))
        return 0;
    return std::min(CHAD936XLoadingRules::MaxTaps(true, t.fir, rx.converterHz, tx.basebandHz),
                    CHAD936XLoadingRules::MaxTaps(false, r.fir, rx.converterHz, rx.basebandHz));
}

CHAD936XSearchChain::CHAD936XSearchChain(CHAD936XDirection direction,
                                         const CHAD936XDirectionRequirements& req,
                                         const CHAD936XStageFactors& factors, std::uint32_t pllHz)
    : m_direction(direction), m_req(req), m_factors(factors), m_pllHz(pllHz) {
    CHAD936XChainDesign::FillRates(m_config, direction, req.rateHz, factors);
    m_config.BBPLLRate = pllHz;
    m_clockHz = CHAD936XDesignGrid::FIRClockHz(m_config, direction);
    const int lastPass = static_cast<int>(std::floor(kPoints * req.passHz / m_clockHz));
    const int firstStop = static_cast<int>(std::ceil(kPoints * req.stopHz / m_clockHz));
    if (!(req.passHz > 0.0 && lastPass < firstStop)) {
        m_badBands = "the pass band must end below the stop band";
        return;
    }
    if (firstStop > kHalf) {
        m_badBands = "the stop band starts above half its clock (" +
                     CHNumberText::Fixed(m_clockHz / 2e6, 6) + " MHz)";
        return;
    }
    // A FIR at the baseband rate is judged up to that rate: the half-band after it folds the
    // band above half the rate onto the output.
    const int last = FIRRatio() == 1 ? kPoints : kHalf;
    const std::size_t count = static_cast<std::size_t>(lastPass + 1 + last - firstStop + 1);
    m_points.reserve(count);
    for (int k = 0; k <= lastPass; ++k)
        m_points.push_back(k);
    m_passCount = lastPass + 1;
    for (int k = firstStop; k <= last; ++k)
        m_points.push_back(k);
    // The digital stages and the converter, once; the analog part follows the bandwidth.
    CHAD936XChainParts parts = CHAD936XChainParts::Of(m_config, Transmit(), false);
    parts.corners = {0.0, 0.0};
    m_digital = CHAD936XChainMagnitude::Evaluate(parts, m_clockHz / kPoints, last + 1);
    const double atZero = m_digital[0];
    for (double& value : m_digital)
        value /= atZero;

    // Design points: every few of each band within half the clock, both band edges kept.
    const int functions = CHRemezExchange::NumFunctions(CHAD936XLoadingRules::kMaxTaps);
    const int designable = static_cast<int>(
        std::upper_bound(m_points.begin(), m_points.end(), kHalf - 1) - m_points.begin());
    const int stride = std::max(1, designable / (kDesignDensity * functions));
    const auto addBand = [&](int begin, int end) {
        for (int i = begin; i < end; i += stride)
            m_designPoints.push_back(i);
        if (end > begin && m_designPoints.back() != end - 1) m_designPoints.push_back(end - 1);
    };
    addBand(0, m_passCount);
    addBand(m_passCount, designable);
    for (const int i : m_designPoints)
        m_designFreqs.push_back(static_cast<double>(m_points[i]) / kPoints);
}

std::span<const double> CHAD936XSearchChain::PassCosines() const {
    return std::span<const double>(GridCosines::Table().full).first(m_passCount);
}

std::span<const double> CHAD936XSearchChain::StopCosines() const {
    const int first = m_points.size() > std::size_t(m_passCount) ? m_points[m_passCount] : 0;
    return std::span<const double>(GridCosines::Table().full)
        .subspan(first, m_points.size() - m_passCount);
}

double CHAD936XSearchChain::HalfCosine(int point) const {
    return GridCosines::Table().half[m_points[point]];
}

int CHAD936XSearchChain::FIRRatio() const {
    return StageFactor(m_factors.fir);
}

std::optional<std::string> CHAD936XSearchChain::Unreachable() {
    if (m_badBands) return m_badBands;
    if (FIRRatio() != 1) return std::nullopt;
    // Above half the baseband rate the FIR repeats its pass band: there only the rest of the
    // chain attenuates, whatever the taps.
    const std::vector<double>& chain = Magnitude(SuggestedBandwidths().front());
    const int lastPass = m_passCount - 1;
    double image = 0.0;
    for (std::size_t i = m_passCount; i < m_points.size(); ++i) {
        const int mirror = kPoints - m_points[i];
        if (mirror <= lastPass) image = std::max(image, chain[i] / chain[mirror]);
    }
    const double imageDb = -Decibels(image);
    if (imageDb >= m_req.attenuationDb) return std::nullopt;
    return "the half-band stage leaves its images at -" + CHNumberText::Fixed(imageDb, 1) + " dB";
}

const std::vector<double>& CHAD936XSearchChain::Magnitude(std::uint32_t bw) {
    auto it = m_magnitudes.find(bw);
    if (it != m_magnitudes.end()) return it->second;
    const CHAD936XAnalogTuning::Corners corners =
        CHAD936XAnalogTuning::TunedCorners(Transmit(), bw, m_pllHz);
    std::vector<double> magnitude(m_points.size());
    const double step = m_clockHz / kPoints;
    for (std::size_t i = 0; i < m_points.size(); ++i)
        magnitude[i] =
            m_digital[m_points[i]] * CHAD936XChainMagnitude::Analog(corners, m_points[i] * step);
    return m_magnitudes.emplace(bw, std::move(magnitude)).first->second;
}

double CHAD936XSearchChain::PredictedBoostDb(std::uint32_t bw) const {
    // On the design points of the pass band only: the bisections ask this often.
    const CHAD936XAnalogTuning::Corners corners =
        CHAD936XAnalogTuning::TunedCorners(Transmit(), bw, m_pllHz);
    const double step = m_clockHz / kPoints;
    double lowest = 1.0;
    for (const int i : m_designPoints) {
        if (i >= m_passCount) break;
        lowest = std::min(lowest, m_digital[m_points[i]] *
                                      CHAD936XChainMagnitude::Analog(corners, m_points[i] * step));
    }
    return -Decibels(lowest);
}

std::optional<std::uint32_t> CHAD936XSearchChain::LowestBandwidthWithin(double limitDb) const {
    const CHAD936XLimits::RangeHz range = CutoffRange(Transmit(), m_req.maxCutoffHz);
    // Baseband bandwidths in the tuning's steps, as RF bandwidth fields.
    auto low = static_cast<std::uint32_t>(std::ceil(range.low / kBandwidthStepHz));
    auto high = static_cast<std::uint32_t>(std::floor(range.high / kBandwidthStepHz));
    const auto field = [](std::uint32_t steps) { return 2 * steps * kBandwidthStepHz; };
    if (PredictedBoostDb(field(high)) > limitDb) return std::nullopt;
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        if (PredictedBoostDb(field(middle)) <= limitDb)
            high = middle;
        else
            low = middle + 1;
    }
    return field(low);
}

std::vector<std::uint32_t> CHAD936XSearchChain::SuggestedBandwidths() const {
    if (!m_suggested.empty()) return m_suggested;
    const CHAD936XLimits::RangeHz range = CutoffRange(Transmit(), m_req.maxCutoffHz);
    const auto highest = static_cast<std::uint32_t>(2 * std::floor(range.high / kBandwidthStepHz) *
                                                    kBandwidthStepHz);
    std::vector<std::uint32_t> bandwidths;
    for (const double limit : {kFirstBoostDb, kGentleBoostDb})
        if (const std::optional<std::uint32_t> bw = LowestBandwidthWithin(limit))
            if (std::find(bandwidths.begin(), bandwidths.end(), *bw) == bandwidths.end())
                bandwidths.push_back(*bw);
    if (bandwidths.empty()) bandwidths.push_back(highest);
    m_suggested = bandwidths;
    return bandwidths;
}

bool CHAD936XSearchChain::BoostExempt(std::uint32_t bw) const {
    const CHAD936XLimits::RangeHz range = CutoffRange(Transmit(), m_req.maxCutoffHz);
    return m_req.cutoffHz.has_value() || CutoffOfBandwidth(bw) + kBandwidthStepHz > range.high;
}

std::optional<double> CHAD936XSearchChain::LowestCutoffWithin(double limitDb) const {
    const std::optional<std::uint32_t> bw = LowestBandwidthWithin(limitDb);
    if (!bw) return std::nullopt;
    return CutoffOfBandwidth(*bw);
}

std::uint32_t CHAD936XSearchChain::BandwidthOfCutoff(double cutoffHz) const {
    return static_cast<std::uint32_t>(std::round(2.0 * cutoffHz));
}

int CHAD936XSearchChain::EstimateTaps(std::uint32_t bw) {
    const std::vector<double>& chain = Magnitude(bw);
    // Kaiser's estimate for the FIR alone, the stop band eased by what the chain does there and
    // stiffened by the images an interpolating FIR adds.
    const double width = (m_req.stopHz - m_req.passHz) / m_clockHz;
    const double deltaPass = std::pow(10.0, m_req.ripplePeakToPeakDb / 40.0) - 1.0;
    double attenuation = m_req.attenuationDb + Decibels(chain[m_passCount]);
    if (Transmit()) attenuation += 10.0 * std::log10(FIRRatio());
    const double deltaStop = std::pow(10.0, -std::max(attenuation, 20.0) / 20.0);
    const double taps =
        (-20.0 * std::log10(std::sqrt(deltaPass * deltaStop)) - 13.0) / (14.6 * width) + 1.0;
    const int step = CHAD936XLoadingRules::kTapStep;
    return std::max(step, static_cast<int>(std::lround(taps / step)) * step);
}

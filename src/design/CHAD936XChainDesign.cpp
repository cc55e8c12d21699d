/*
 * Turns one direction's page inputs (transmitter or receiver) into a chip baseband configuration,
 * and designs or adopts the FIR taps that go into it. Each Display step rewrites m_config from the
 * values it is given and then, if enabled, recomputes m_response on it. CreateFIR and UseFIR store
 * taps, gain, figures and the passband edge in members. DisplayTotal and PadFIR read those stored
 * values, so a design must come before they can use its taps. The direction fixed at construction
 * picks the Tx or Rx fields through Fields.
 */
#include "design/CHAD936XChainDesign.h"

#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "design/CHAD936XDesignLimits.h"
#include "dsp/CHFIRRequirements.h"
#include "dsp/CHTapResponse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The fields of one direction of a configuration, from the baseband side to the converter.
struct DirectionFields {
    // Every member is a reference into one configuration, so a DirectionFields must not outlive
    // the configuration it was taken from; writing through it changes that configuration directly.
    bool& valid;
    bool& analogValid;
    bool& digitalValid;
    std::uint32_t& basebandRate; // TxInputRate / RxOutputRate
    std::uint32_t& firRate;      // TFRate / RFRate
    std::uint32_t& hb1Rate;      // T1Rate / R1Rate
    std::uint32_t& hb2Rate;      // T2Rate / R2Rate
    std::uint32_t& converterRate;
    int& fir;
    int& hb1;
    int& hb2;
    int& hb3;
    std::uint32_t& bandwidth;
    int& gain;
};

// Any direction other than Transmit maps to the receive fields. Both lists follow the member order
// of DirectionFields, so a new field must be added at the same place in all three.
DirectionFields Fields(CHAD936XBBConfig& c, CHAD936XDirection direction) {
    if (direction == CHAD936XDirection::Transmit)
        return {c.TxValid,     c.TxAnalogValid, c.TxDigitalValid, c.TxInputRate, c.TFRate,
                c.T1Rate,      c.T2Rate,        c.DACRate,        c.TxFIRFactor, c.TxHB1Factor,
                c.TxHB2Factor, c.TxHB3Factor,   c.TxBandwidth,    c.TxFIRGain};
    return {c.RxValid,     c.RxAnalogValid, c.RxDigitalValid, c.RxOutputRate, c.RFRate,
            c.R1Rate,      c.R2Rate,        c.ADCRate,        c.RxFIRFactor,  c.RxHB1Factor,
            c.RxHB2Factor, c.RxHB3Factor,   c.RxBandwidth,    c.RxFIRGain};
}

// Nearest whole hertz, halves away from zero, kept within the field's range.
std::uint32_t RoundToHertz(double hz) {
    // The negated comparison also sends NaN to 0, along with zero and negative rates.
    if (!(hz > 0.0)) return 0;
    // Halves round away from zero, for example 2.5 Hz gives 3 Hz. Values at or above 4294967295
    // saturate instead of overflowing the cast.
    const double rounded = std::round(hz);
    constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
    return rounded >= kMax ? std::numeric_limits<std::uint32_t>::max()
                           : static_cast<std::uint32_t>(rounded);
}

// The gain that a plain design's integer taps are reported and configured with.
constexpr int kFIRGainDb = -6;
// The FIR's own response is evaluated from 0 to half its rate at this many points, so steps are
// rate / 2 / 1000.
constexpr int kFIRResponsePoints = 1001;

} // namespace

void SetResponseRange(CHAD936XBBConfigResponse& response, CHAD936XResponseRange range,
                      double passFreqHz) {
    // The automatic count is switched off first so that the fixed counts below are kept.
    response.SetAutoNumFreqs(false);
    switch (range) {
    case CHAD936XResponseRange::PassBand:
        response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeCustom);
        // Only the PassBand grid uses passFreqHz, as its top frequency; the other ranges ignore
        // it.
        response.SetCustomMaxFreq(passFreqHz);
        response.SetNumFreqs(401);
        break;
    case CHAD936XResponseRange::BasebandRate:
        response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeBaseband);
        response.SetNumFreqs(801);
        break;
    case CHAD936XResponseRange::ConverterRate:
        response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
        response.SetNumFreqs(2001);
        break;
    }
}

namespace {

// Each entry's index is its drop-down position, and its value is the factor field stored in the
// configuration. Position 0 is "Bypass", stored as 0.
constexpr std::array<int, 4> kFIRFactors = {0, 1, 2, 4};
constexpr std::array<int, 2> kHalfBandFactors = {0, 2};
constexpr std::array<int, 3> kHB3Factors = {0, 2, 3};

template <std::size_t N> int FactorAt(const std::array<int, N>& factors, int position) {
    // A position outside the list gives 0, the Bypass field value.
    return position >= 0 && position < static_cast<int>(N) ? factors[position] : 0;
}

template <std::size_t N> int PositionOf(const std::array<int, N>& factors, int factor) {
    const auto it = std::find(factors.begin(), factors.end(), factor);
    // A factor that is not in the list maps to position 0, so an unknown field shows as "Bypass".
    return it == factors.end() ? 0 : static_cast<int>(it - factors.begin());
}

} // namespace

CHAD936XStageFactors CHAD936XStageFactors::FromListPositions(int fir, int hb1, int hb2, int hb3) {
    return {FactorAt(kFIRFactors, fir), FactorAt(kHalfBandFactors, hb1),
            FactorAt(kHalfBandFactors, hb2), FactorAt(kHB3Factors, hb3)};
}

std::array<int, 4> CHAD936XStageFactors::ListPositions() const {
    return {PositionOf(kFIRFactors, fir), PositionOf(kHalfBandFactors, hb1),
            PositionOf(kHalfBandFactors, hb2), PositionOf(kHB3Factors, hb3)};
}

CHAD936XChainDesign::CHAD936XChainDesign(CHAD936XDirection direction) : m_direction(direction) {}

CHAD936XStageFactors CHAD936XChainDesign::SuggestDigital(CHAD936XDirection direction,
                                                         double rateHz) {
    // The loop starts from the highest setting, a factor of 24, and removes one step at a time
    // until the rate fits. For example, 20 MHz under a 320 MHz limit gives 480 MHz first. Dropping
    // hb3 from 3 to 2 gives 320 MHz, which fits, so the result is {2, 2, 2, 2}.
    const double maxHz = CHAD936XDesignLimits::ConverterRange(direction).high;
    CHAD936XStageFactors f{2, 2, 2, 3};
    // Spend the by-3 stage first, then drop half-bands from the converter side inward.
    while (rateHz * StageFactor(f.fir) * StageFactor(f.hb1) * StageFactor(f.hb2) *
               StageFactor(f.hb3) >
           maxHz + CHAD936XLimits::kToleranceHz) {
        // This order lowers hb3, then hb2, then hb1, then fir. The FIR never goes below 1. Once
        // every step is taken and the rate still exceeds the limit, the function throws.
        if (f.hb3 == 3)
            f.hb3 = 2;
        else if (f.hb3 == 2)
            f.hb3 = 0;
        else if (f.hb2 == 2)
            f.hb2 = 0;
        else if (f.hb1 == 2)
            f.hb1 = 0;
        else if (f.fir == 2)
            f.fir = 1;
        else
            throw CHError("Unable to suggest a digital configuration.");
    }
    return f;
}

void CHAD936XChainDesign::BuildRates(double rateHz, const CHAD936XStageFactors& factors) {
    // Resetting first leaves no fields from the previous Display step in the configuration.
    m_config.Reset();
    FillRates(m_config, m_direction, rateHz, factors);
}

void CHAD936XChainDesign::FillRates(CHAD936XBBConfig& config, CHAD936XDirection direction,
                                    double rateHz, const CHAD936XStageFactors& factors) {
    // The baseband rate and the factor fields are written before the overflow check, so a throw
    // leaves them set while the other rate fields stay as they were.
    const DirectionFields d = Fields(config, direction);
    d.basebandRate = RoundToHertz(rateHz);
    d.fir = factors.fir;
    d.hb1 = factors.hb1;
    d.hb2 = factors.hb2;
    d.hb3 = factors.hb3;
    // The rate fields hold 32 bits: a product that does not fit would wrap to a wrong, possibly
    // plausible, converter rate.
    const std::uint64_t converterHz = std::uint64_t{d.basebandRate} * StageFactor(d.fir) *
                                      StageFactor(d.hb1) * StageFactor(d.hb2) * StageFactor(d.hb3);
    // The 64-bit product cannot overflow itself. Factors are at most 4, 2, 2 and 3, so the
    // baseband rate is multiplied by at most 48. For example, 100 MHz times 48 gives 4.8 GHz and
    // throws here.
    if (converterHz > std::numeric_limits<std::uint32_t>::max())
        throw CHError("The converter rate of this chain, " + std::to_string(converterHz) +
                      " Hz, is beyond what a configuration can hold (4294967295 Hz).");
    // After the check, each intermediate rate is at most the converter rate, so these 32-bit
    // products cannot wrap.
    d.firRate = d.basebandRate * StageFactor(d.fir);
    d.hb1Rate = d.firRate * StageFactor(d.hb1);
    d.hb2Rate = d.hb1Rate * StageFactor(d.hb2);
    d.converterRate = d.hb2Rate * StageFactor(d.hb3);
}

CHAD936XDigitalSummary CHAD936XChainDesign::DisplayDigital(double rateHz,
                                                           const CHAD936XStageFactors& factors) {
    BuildRates(rateHz, factors);
    const DirectionFields d = Fields(m_config, m_direction);
    d.valid = true;
    d.digitalValid = true;

    // The summary is written into the member before Compute can throw, so GetDigitalSummary still
    // holds it after a failed computation.
    CHAD936XDigitalSummary& summary = m_digitalSummary;
    summary.converterRateHz = d.converterRate;
    summary.converterColor = CHAD936XDesignLimits::ConverterRateColor(m_direction, d.converterRate);
    summary.maxFIRTaps =
        CHAD936XDesignLimits::MaxFIRTaps(m_direction, d.fir, d.converterRate, d.basebandRate);
    summary.bbPLLRateHz = CHAD936XDesignLimits::FindBBPLLRate(d.converterRate);
    // When no PLL rate is found, BBPLLRate keeps the value that Reset gave it.
    if (summary.bbPLLRateHz) m_config.BBPLLRate = *summary.bbPLLRateHz;

    m_response.SetConfig(&m_config);
    m_response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
    m_response.SetAutoNumFreqs(true);
    // The configuration is already complete before this call, so turning responses off changes
    // only whether m_response is filled.
    if (m_responsesComputed) m_response.Compute();
    return summary;
}

double CHAD936XChainDesign::SuggestAnalog(CHAD936XDirection direction, double rateHz,
                                          double converterRateHz, const CHAD936XDevice& device) {
    const CHAD936XDesignLimits::AnalogLimits limits = CHAD936XDesignLimits::Analog(direction);
    // The corner is the converter rate less 0.4 times the baseband rate, divided by 12 and by the
    // direction's third-order ratio. For example, 240 MHz and 10 MHz give 19.667 MHz before the
    // ratio is applied.
    const double cutoff = (converterRateHz - 0.4 * rateHz) / 12.0 / limits.thirdOrderRatio;
    const double most = std::min(limits.maxCutoffHz, device.MaxRFBandwidthHz() / 2.0);
    // The upper bound is applied first and then the minimum, so the minimum cutoff wins when the
    // device's half bandwidth lies below it.
    return std::max(std::min(cutoff, most), limits.minCutoffHz);
}

void CHAD936XChainDesign::DisplayAnalog(double rateHz, double converterRateHz, double cutoffHz) {
    // Only the baseband rate, converter rate, bandwidth and PLL rate are set. The stage factor and
    // intermediate rate fields keep their reset values.
    m_config.Reset();
    const DirectionFields d = Fields(m_config, m_direction);
    d.valid = true;
    d.analogValid = true;
    d.basebandRate = RoundToHertz(rateHz);
    d.converterRate = RoundToHertz(converterRateHz);
    // The field holds twice the cutoff, so a 10 MHz cutoff stores 20000000.
    d.bandwidth = RoundToHertz(2.0 * cutoffHz);
    // The PLL Display Digital finds for this converter rate tunes the analog corner.
    m_config.BBPLLRate = CHAD936XDesignLimits::FindBBPLLRate(d.converterRate).value_or(0);

    m_response.SetConfig(&m_config);
    m_response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
    m_response.SetAutoNumFreqs(true);
    if (m_responsesComputed) m_response.Compute();
}

CHAD936XFIRSuggestion CHAD936XChainDesign::SuggestFIR(double rateHz, int firFactor,
                                                      std::optional<int> maxFIRTaps) {
    CHAD936XFIRSuggestion suggestion;
    // A known maximum is capped at 64. For example, a maximum of 128 suggests 64 taps, and 48
    // suggests 48.
    if (maxFIRTaps) suggestion.numCoeffs = std::min(*maxFIRTaps, 64);
    // Without interpolation or decimation 0.6 x rate lies above half the FIR's own rate, where
    // no stop band can be; the same proportions scaled by 3/4 fit.
    const double scale = StageFactor(firFactor) == 1 ? 0.75 : 1.0;
    // At 20 MHz with interpolation or decimation this gives 8 and 12 MHz; at ratio 1 it gives 6
    // and 9 MHz.
    suggestion.passFreqHz = 0.4 * scale * rateHz;
    suggestion.stopFreqHz = 0.6 * scale * rateHz;
    return suggestion;
}

CHAD936XFIRResult CHAD936XChainDesign::CreateFIR(double rateHz, const CHAD936XStageFactors& factors,
                                                 const CHAD936XFIRRequirements& requirements,
                                                 const std::optional<CHAD936XAnalogSide>& analog,
                                                 bool compensate,
                                                 const CHAD936XPhaseRequirements& phase) {
    // A bypassed FIR and one at ratio 1 are both designed at the baseband rate.
    const double sampleRateHz = StageFactor(factors.fir) * rateHz;
    // Requirements are checked before any member changes, so rejected input leaves the previous
    // design and its figures in place.
    CHFIRRequirements::CheckLowpass(requirements.passFreqHz, requirements.passRippleDb,
                                    requirements.stopFreqHz, requirements.stopAttenDb,
                                    sampleRateHz);
    CHAD936XFIRResult result;
    if (compensate || phase.equalisation.enabled) {
        if (!analog)
            throw CHError("Programming error: a compensated design needs the rest of the chain.");
        // The compensated path skips CheckNumTaps because the tap count is chosen inside, up to
        // the chip's maximum for this chain.
        DesignCompensated(rateHz, factors, requirements, phase, *analog, result);
        return result;
    }

    CHFIRRequirements::CheckNumTaps(requirements.numCoeffs, kMaxFIRTaps);
    m_designer.SetBands(requirements.passFreqHz, requirements.passRippleDb, requirements.stopFreqHz,
                        requirements.stopAttenDb, sampleRateHz);
    m_designer.SetNumCoeffs(requirements.numCoeffs);
    // The stored taps and figures are cleared only after Compute returns, so a throw from the
    // designer leaves the last design and its passband edge intact.
    m_designer.Compute();
    m_passbandEdgeHz = requirements.passFreqHz;
    m_firTaps.clear();
    m_compensated = false;
    m_total.reset();
    m_groupDelay.reset();

    result.converged = m_designer.GetConverged();
    result.iterations = m_designer.GetNumIterations();
    result.deliveryNote = m_designer.GetDeliveryNote();
    result.designedNumTaps = m_designer.GetDesignedNumTaps();
    // If the designer delivers no integer taps, m_firTaps stays empty and hasResponse stays false.
    // IsCompensated and DisplayTotal then see no taps.
    if (const short* taps = m_designer.GetIntCoeffs()) {
        m_firTaps.assign(taps, taps + m_designer.GetNumTaps());
        m_firGainDb = kFIRGainDb;
        result.numTaps = m_designer.GetNumTaps();
        result.gainDb = kFIRGainDb;
        m_designer.CalcIntResponse(0.0, sampleRateHz / 2.0, kFIRResponsePoints,
                                   requirements.passFreqHz, requirements.stopFreqHz, sampleRateHz);
        result.hasResponse = true;
        result.achievedRippleDb = m_designer.GetPassbandRipple();
        result.achievedAttenuationDb = m_designer.GetStopbandAtten();
        if (analog) {
            CHAD936XBBConfig config;
            // The total is measured on a local configuration, so m_config and m_response of the
            // last Display step are not touched.
            BuildChain(config, rateHz, factors, *analog, m_firTaps, m_firGainDb);
            const CHAD936XDesignGrid grid = CHAD936XDesignGrid::Make(
                sampleRateHz, requirements.passFreqHz, requirements.stopFreqHz);
            result.total = m_compensator.MeasureTotal(config, m_direction, grid);
            result.groupDelay = CHAD936XTotalResponse::MeasureGroupDelay(config, m_direction, grid);
            m_total = result.total;
            m_groupDelay = result.groupDelay;
        }
    }
    return result;
}

void CHAD936XChainDesign::DesignCompensated(double rateHz, const CHAD936XStageFactors& factors,
                                            const CHAD936XFIRRequirements& requirements,
                                            const CHAD936XPhaseRequirements& phase,
                                            const CHAD936XAnalogSide& analog,
                                            CHAD936XFIRResult& result) {
    CHAD936XBBConfig chain;
    // The chain is built without taps only to read its rates, from which the tap maximum for this
    // direction and converter rate is derived.
    BuildChain(chain, rateHz, factors, analog, {}, 0);
    const DirectionFields d = Fields(chain, m_direction);
    const int maxTaps =
        CHAD936XDesignLimits::MaxFIRTaps(m_direction, d.fir, d.converterRate, d.basebandRate);
    // The pages take the ripple as +/-; the design, as engineers state it, peak to peak.
    const CHAD936XCompensationRequirements wanted{requirements.passFreqHz, requirements.stopFreqHz,
                                                  2.0 * std::fabs(requirements.passRippleDb),
                                                  std::fabs(requirements.stopAttenDb),
                                                  phase.groupDelayNs};
    // A design that fails keeps the last one.
    const CHAD936XPhaseEqualisation& equalise = phase.equalisation;
    // If either designer throws, KeepCompensated is never reached, so the previously kept design
    // stays the page's design.
    const CHAD936XCompensatedResult designed =
        equalise.enabled
            ? m_equaliser.DesignFor(chain, m_direction, wanted, maxTaps, equalise.delayNs)
            : m_compensator.Design(chain, m_direction, wanted, maxTaps);
    KeepCompensated(rateHz, factors, requirements, designed.fir, designed.total,
                    CHAD936XCompensatedFIR::MissNote(designed, int(designed.fir.taps.size())),
                    result);
    result.groupDelay = designed.groupDelay;
    m_groupDelay = result.groupDelay;
    result.equalised = equalise.enabled;
}

CHAD936XFIRResult CHAD936XChainDesign::UseFIR(
    double rateHz, const CHAD936XStageFactors& factors, const CHAD936XFIRRequirements& requirements,
    const CHAD936XQuantisedFIR& fir, const CHBandFigures& total, const std::string& missNote,
    const CHAD936XAnalogSide& analog, const CHAD936XPhaseRequirements& phase) {
    CHAD936XFIRResult result;
    // The taps are kept as given, without a designer run. Their response and own figures are
    // measured the same way as for a compensated design.
    KeepCompensated(rateHz, factors, requirements, fir, total, missNote, result);
    CHAD936XBBConfig config;
    BuildChain(config, rateHz, factors, analog, fir.taps, fir.gainDb);
    result.groupDelay = CHAD936XTotalResponse::MeasureGroupDelay(
        config, m_direction,
        CHAD936XDesignGrid::Make(StageFactor(factors.fir) * rateHz, requirements.passFreqHz,
                                 requirements.stopFreqHz));
    m_groupDelay = result.groupDelay;
    // The miss uses three decimals. For example, 12.5 ns measured against 10 ns required adds
    // "2.500 ns of group delay (p-p) without phase equalisation."
    if (phase.groupDelayNs && result.groupDelay->totalPeakToPeakNs > *phase.groupDelayNs) {
        const std::string miss =
            CHNumberText::Fixed(result.groupDelay->totalPeakToPeakNs - *phase.groupDelayNs, 3) +
            " ns of group delay (p-p) without phase equalisation.";
        // The wording depends on whether the magnitude note was empty, so that the delay miss
        // reads as one sentence or as a second one.
        result.missNote += (result.missNote.empty() ? "The total misses the requirement by "
                                                    : " It also misses by ") +
                           miss;
    }
    return result;
}

void CHAD936XChainDesign::KeepCompensated(double rateHz, const CHAD936XStageFactors& factors,
                                          const CHAD936XFIRRequirements& requirements,
                                          const CHAD936XQuantisedFIR& fir,
                                          const CHBandFigures& total, const std::string& missNote,
                                          CHAD936XFIRResult& result) {
    m_passbandEdgeHz = requirements.passFreqHz;
    m_compensated = true;
    m_firTaps = fir.taps;
    m_firGainDb = fir.gainDb;

    const int n = static_cast<int>(m_firTaps.size());
    result.compensated = true;
    // Adopted taps are always reported as converged, and their designed count equals their
    // delivered count.
    result.converged = true;
    result.numTaps = n;
    result.designedNumTaps = n;
    result.gainDb = m_firGainDb;
    result.total = total;
    m_total = result.total;
    result.missNote = missNote;

    // The FIR's own response, relative to its gain at 0 Hz.
    double sum = 0.0;
    // Dividing each tap by the sum scales the DC gain to exactly 1, so the measured response is
    // relative to 0 Hz whatever the integer gain.
    for (const std::int16_t tap : m_firTaps)
        sum += tap;
    std::vector<float> taps(m_firTaps.begin(), m_firTaps.end());
    for (float& tap : taps)
        tap = static_cast<float>(tap / sum);
    const double sampleRateHz = StageFactor(factors.fir) * rateHz;
    // For example, a 40 MHz FIR rate gives 20 MHz / 1000 = 20 kHz between points.
    const double stepHz = sampleRateHz / 2.0 / (kFIRResponsePoints - 1);
    CalcTapResponse(taps.data(), n, 0.0, stepHz, kFIRResponsePoints, sampleRateHz, m_czt,
                    m_compensatedResponse);
    const CHTapFigures own =
        MeasureTapResponse(m_compensatedResponse.GetData(), kFIRResponsePoints, stepHz,
                           requirements.passFreqHz, requirements.stopFreqHz);
    result.hasResponse = true;
    result.achievedRippleDb = own.passbandRipple;
    result.achievedAttenuationDb = own.stopbandAtten;
}

bool CHAD936XChainDesign::PadFIR(int numTaps) {
    const int n = static_cast<int>(m_firTaps.size());
    const DirectionFields d = Fields(m_config, m_direction);
    // The maximum is read from m_config, the configuration of the last Display step, not from the
    // chain the taps were designed on.
    if (!IsCompensated() || numTaps <= n || (numTaps - n) % 2 != 0 ||
        numTaps >
            CHAD936XDesignLimits::MaxFIRTaps(m_direction, d.fir, d.converterRate, d.basebandRate))
        return false;
    std::vector<std::int16_t> padded(numTaps, 0);
    // The original taps start at half the added count. For example, padding 60 taps to 64 puts two
    // zeros on each side. This is why the difference must be even.
    std::copy(m_firTaps.begin(), m_firTaps.end(), padded.begin() + (numTaps - n) / 2);
    m_firTaps = std::move(padded);
    const bool transmit = m_direction == CHAD936XDirection::Transmit;
    // Taps are written into m_config only when it already holds taps in this direction. A
    // digital-only or analog-only configuration stays without taps.
    if (transmit ? m_config.TxFIRTapCount > 0 : m_config.RxFIRTapCount > 0) {
        if (transmit)
            m_config.SetTxFIRTaps(m_firTaps.data(), numTaps);
        else
            m_config.SetRxFIRTaps(m_firTaps.data(), numTaps);
    }
    return true;
}

const CHCArrayFD* CHAD936XChainDesign::GetFIRResponse() const {
    // Returns the compensated response when the kept design is compensated, and otherwise the
    // plain designer's response.
    return m_compensated ? &m_compensatedResponse : m_designer.GetResponse();
}

void CHAD936XChainDesign::BuildChain(CHAD936XBBConfig& config, double rateHz,
                                     const CHAD936XStageFactors& factors,
                                     const CHAD936XAnalogSide& analog,
                                     const std::vector<std::int16_t>& taps, int gainDb) const {
    config.Reset();
    // FillRates can throw after Reset, which leaves config partly filled; m_config is affected the
    // same way when DisplayTotal passes it.
    FillRates(config, m_direction, rateHz, factors);
    const DirectionFields d = Fields(config, m_direction);
    d.valid = true;
    d.analogValid = true;
    d.digitalValid = true;
    config.BBPLLRate = RoundToHertz(analog.bbPLLRateHz);
    // Empty taps leave the configuration's FIR unset, while the gain field below is written in
    // every case.
    if (!taps.empty()) {
        if (m_direction == CHAD936XDirection::Transmit)
            config.SetTxFIRTaps(taps.data(), static_cast<int>(taps.size()));
        else
            config.SetRxFIRTaps(taps.data(), static_cast<int>(taps.size()));
    }
    d.gain = gainDb;
    d.bandwidth = RoundToHertz(2.0 * analog.cutoffHz);
}

void CHAD936XChainDesign::DisplayTotal(double rateHz, const CHAD936XStageFactors& factors,
                                       double bbPLLRateHz, double cutoffHz,
                                       CHAD936XResponseRange range, double passFreqHz) {
    // The taps and gain come from the last CreateFIR, UseFIR or PadFIR. Before any design, the
    // taps are empty and the default gain of -6 dB is written.
    BuildChain(m_config, rateHz, factors, {bbPLLRateHz, cutoffHz}, m_firTaps, m_firGainDb);
    // The grid is set before the configuration is attached, so Compute runs on the chosen range
    // and count.
    SetResponseRange(m_response, range, passFreqHz);
    m_response.SetConfig(&m_config);
    if (m_responsesComputed) m_response.Compute();
}

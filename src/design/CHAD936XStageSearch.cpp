#include "design/CHAD936XStageSearch.h"

#include "design/CHAD936XDesignCheck.h"
#include "design/CHAD936XDesignLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

int Ratio(const CHAD936XStageFactors& f) {
    return StageFactor(f.fir) * StageFactor(f.hb1) * StageFactor(f.hb2) * StageFactor(f.hb3);
}

// A complete direction as Display Total would leave it with every suggestion accepted, but
// with a tap count in place of designed taps.
void FillDirection(CHAD936XBBConfig& config, CHAD936XDirection direction, double rateHz,
                   const CHAD936XStageFactors& factors, std::optional<double> cutoffHz,
                   std::optional<int> numCoeffs, std::vector<std::int16_t>& taps) {
    CHAD936XChainDesign::FillRates(config, direction, rateHz, factors);
    const bool transmit = direction == CHAD936XDirection::Transmit;
    const std::uint32_t converterHz = transmit ? config.DACRate : config.ADCRate;
    const std::uint32_t basebandHz = transmit ? config.TxInputRate : config.RxOutputRate;
    config.BBPLLRate = CHAD936XDesignLimits::FindBBPLLRate(converterHz).value_or(0);
    const int maxTaps =
        CHAD936XDesignLimits::MaxFIRTaps(direction, factors.fir, converterHz, basebandHz);
    const int count = numCoeffs.value_or(
        CHAD936XChainDesign::SuggestFIR(rateHz, factors.fir, maxTaps).numCoeffs.value_or(0));
    taps.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    const double bandwidthHz =
        2.0 * cutoffHz.value_or(CHAD936XChainDesign::SuggestAnalog(direction, rateHz, converterHz));
    const auto bandwidth = static_cast<std::uint32_t>(bandwidthHz + 0.5);
    if (transmit) {
        config.TxValid = config.TxAnalogValid = config.TxDigitalValid = true;
        config.SetTxFIRTaps(taps.data(), count);
        config.TxFIRGain = -6;
        config.TxBandwidth = bandwidth;
    } else {
        config.RxValid = config.RxAnalogValid = config.RxDigitalValid = true;
        config.SetRxFIRTaps(taps.data(), count);
        config.RxFIRGain = -6;
        config.RxBandwidth = bandwidth;
    }
}

// Whether the chain's converter rate fits a configuration's 32-bit rate fields (FillRates
// refuses one that does not).
bool RatesFit(double rateHz, const CHAD936XStageFactors& f) {
    return std::round(std::max(rateHz, 0.0)) * Ratio(f) <=
           static_cast<double>(std::numeric_limits<std::uint32_t>::max());
}

} // namespace

namespace CHAD936XStageSearch {

std::vector<CHAD936XStageFactors> Candidates() {
    std::vector<CHAD936XStageFactors> candidates;
    for (const int fir : {2, 4, 1})
        for (const int hb1 : {2, 0})
            for (const int hb2 : {2, 0})
                for (const int hb3 : {2, 3, 0})
                    candidates.push_back({fir, hb1, hb2, hb3});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return Ratio(a) > Ratio(b); });
    return candidates;
}

std::optional<CHAD936XStagePair> Find(const CHAD936XStageSearchInput& input) {
    const std::vector<CHAD936XStageFactors> candidates = Candidates();
    std::vector<std::int16_t> taps;
    for (const CHAD936XStageFactors& txFactors : candidates) {
        if (!RatesFit(input.txRateHz, txFactors)) continue;
        CHAD936XBBConfig tx;
        FillDirection(tx, CHAD936XDirection::Transmit, input.txRateHz, txFactors, input.txCutoffHz,
                      input.txNumCoeffs, taps);
        for (const CHAD936XStageFactors& rxFactors : candidates) {
            if (!RatesFit(input.rxRateHz, rxFactors)) continue;
            CHAD936XBBConfig rx;
            FillDirection(rx, CHAD936XDirection::Receive, input.rxRateHz, rxFactors,
                          input.rxCutoffHz, input.rxNumCoeffs, taps);
            if (CHAD936XDesignCheck::Verify(&tx, &rx).compatible)
                return CHAD936XStagePair{txFactors, rxFactors};
        }
    }
    return std::nullopt;
}

} // namespace CHAD936XStageSearch

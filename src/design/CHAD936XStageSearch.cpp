/*
 * Searches the stage choices (FIR, HB1, HB2, HB3 factors) of both directions for a transmit and
 * receive pair that passes CHAD936XDesignCheck::Verify. Candidates lists one direction's choices
 * in preference order. Verifies fills a transmit and a receive configuration for a pair, with
 * rates, BBPLL rate, zero taps of the right count and bandwidths, and checks them together. Find
 * tries pairs in order, transmit outer. SuggestDigital layers these searches from the least change
 * outward: the plain suggestion first, then this page alone against the other page's fixed choice,
 * then both pages, then both directions at this page's rate.
 */
#include "design/CHAD936XStageSearch.h"

#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "design/CHAD936XDesignCheck.h"
#include "design/CHAD936XDesignLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The chain's overall factor, the product of each stage's StageFactor. Candidates sorts by it and
// RatesFit multiplies the rate by it.
int Ratio(const CHAD936XStageFactors& f) {
    return StageFactor(f.fir) * StageFactor(f.hb1) * StageFactor(f.hb2) * StageFactor(f.hb3);
}

// A complete direction as Display Total would leave it with every suggestion accepted, but
// with a tap count in place of designed taps.
void FillDirection(CHAD936XBBConfig& config, CHAD936XDirection direction, double rateHz,
                   const CHAD936XStageFactors& factors, std::optional<double> cutoffHz,
                   std::optional<int> numCoeffs, const CHAD936XDevice& device,
                   std::vector<std::int16_t>& taps) {
    CHAD936XChainDesign::FillRates(config, direction, rateHz, factors);
    const bool transmit = direction == CHAD936XDirection::Transmit;
    const std::uint32_t converterHz = transmit ? config.DACRate : config.ADCRate;
    const std::uint32_t basebandHz = transmit ? config.TxInputRate : config.RxOutputRate;
    // Zero when FindBBPLLRate finds no PLL rate for this converter rate, and the check then sees
    // 0.
    config.BBPLLRate = CHAD936XDesignLimits::FindBBPLLRate(converterHz).value_or(0);
    const int maxTaps =
        CHAD936XDesignLimits::MaxFIRTaps(direction, factors.fir, converterHz, basebandHz);
    // A given tap count wins. Otherwise SuggestFIR's count within maxTaps is used, or 0 when it
    // suggests none.
    const int count = numCoeffs.value_or(
        CHAD936XChainDesign::SuggestFIR(rateHz, factors.fir, maxTaps).numCoeffs.value_or(0));
    // The taps stay all zero: only their count is checked, so no FIR has to be designed per
    // candidate.
    taps.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    // The configuration holds the full bandwidth, twice the one-sided cutoff, given or suggested.
    // A 10 MHz cutoff becomes 20000000 after the rounding below.
    const double bandwidthHz = 2.0 * cutoffHz.value_or(CHAD936XChainDesign::SuggestAnalog(
                                         direction, rateHz, converterHz, device));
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
    // Negative rates count as 0. With a ratio of 48, 100 MHz gives 4.8e9 and is refused, while 40
    // MHz gives 1.92e9 and fits.
    return std::round(std::max(rateHz, 0.0)) * Ratio(f) <=
           static_cast<double>(std::numeric_limits<std::uint32_t>::max());
}

} // namespace

namespace CHAD936XStageSearch {

std::vector<CHAD936XStageFactors> Candidates() {
    std::vector<CHAD936XStageFactors> candidates;
    // 3 x 2 x 2 x 3 = 36 candidates. FIR never takes 0, and the loop order sets the order among
    // equal ratios.
    for (const int fir : {2, 4, 1})
        for (const int hb1 : {2, 0})
            for (const int hb2 : {2, 0})
                for (const int hb3 : {2, 3, 0})
                    candidates.push_back({fir, hb1, hb2, hb3});
    // A stable sort, so choices of equal ratio keep the loop order above.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return Ratio(a) > Ratio(b); });
    return candidates;
}

std::optional<CHAD936XStagePair> Find(const CHAD936XStageSearchInput& input) {
    const std::vector<CHAD936XStageFactors> candidates = Candidates();
    // Up to 36 x 36 = 1296 checks. The transmit choice changes slowest, so the first transmit
    // choice that pairs with any receive choice is kept.
    for (const CHAD936XStageFactors& txFactors : candidates)
        for (const CHAD936XStageFactors& rxFactors : candidates)
            if (Verifies(input, {txFactors, rxFactors}))
                return CHAD936XStagePair{txFactors, rxFactors};
    return std::nullopt;
}

bool Verifies(const CHAD936XStageSearchInput& input, const CHAD936XStagePair& pair) {
    // Screened first, since FillRates refuses a rate that does not fit.
    if (!RatesFit(input.txRateHz, pair.transmit) || !RatesFit(input.rxRateHz, pair.receive))
        return false;
    std::vector<std::int16_t> taps;
    CHAD936XBBConfig tx;
    FillDirection(tx, CHAD936XDirection::Transmit, input.txRateHz, pair.transmit, input.txCutoffHz,
                  input.txNumCoeffs, input.device, taps);
    CHAD936XBBConfig rx;
    FillDirection(rx, CHAD936XDirection::Receive, input.rxRateHz, pair.receive, input.rxCutoffHz,
                  input.rxNumCoeffs, input.device, taps);
    return CHAD936XDesignCheck::Verify(&tx, &rx, input.device).compatible;
}

CHAD936XDigitalSuggestion SuggestDigital(CHAD936XDirection direction, double rateHz,
                                         const std::optional<CHAD936XOtherPage>& other,
                                         const CHAD936XDevice& device) {
    const bool transmit = direction == CHAD936XDirection::Transmit;
    // This direction's suggestion on its own, with no regard for the other page.
    const CHAD936XStageFactors plain = CHAD936XChainDesign::SuggestDigital(direction, rateHz);
    // The pair of this page's choice mine and the other page's choice theirs.
    const auto pair = [&](const CHAD936XStageFactors& mine, const CHAD936XStageFactors& theirs) {
        return transmit ? CHAD936XStagePair{mine, theirs} : CHAD936XStagePair{theirs, mine};
    };
    const auto mineOf = [&](const CHAD936XStagePair& p) {
        return transmit ? p.transmit : p.receive;
    };
    const auto theirsOf = [&](const CHAD936XStagePair& p) {
        return transmit ? p.receive : p.transmit;
    };
    // Cutoffs and tap counts stay unset, so FillDirection takes the suggested ones.
    const auto input = [&](double otherRateHz) {
        CHAD936XStageSearchInput in;
        in.txRateHz = transmit ? rateHz : otherRateHz;
        in.rxRateHz = transmit ? otherRateHz : rateHz;
        in.device = device;
        return in;
    };

    if (other) {
        const CHAD936XStageSearchInput withOther = input(other->rateHz);
        // The plain suggestion verifies with the other page as it stands, so nothing changes
        // there.
        if (Verifies(withOther, pair(plain, other->factors))) return {plain, std::nullopt};
        // The other page's choice is held fixed and this page takes its first candidate that fits.
        for (const CHAD936XStageFactors& mine : Candidates())
            if (Verifies(withOther, pair(mine, other->factors))) return {mine, std::nullopt};
        // Only here does the other page get a new choice, when no choice of this page fits its
        // current one.
        if (const std::optional<CHAD936XStagePair> found = Find(withOther))
            return {mineOf(*found), theirsOf(*found)};
    }
    // As if the other page ran at this page's rate.
    const CHAD936XStageSearchInput alone = input(rateHz);
    // The opposite direction's plain suggestion at this page's rate.
    const CHAD936XStageFactors plainOther = CHAD936XChainDesign::SuggestDigital(
        transmit ? CHAD936XDirection::Receive : CHAD936XDirection::Transmit, rateHz);
    if (Verifies(alone, pair(plain, plainOther))) return {plain, std::nullopt};
    // Only this page's half is returned: this pair stands for the other page at a rate it may not
    // run at.
    if (const std::optional<CHAD936XStagePair> found = Find(alone))
        return {mineOf(*found), std::nullopt};
    // Only a rate below the lowest baseband rate, beyond the tolerance, is refused. Any other
    // unverified case falls through to the plain suggestion.
    if (rateHz < CHAD936XLimits::kBasebandRate.low - CHAD936XLimits::kToleranceHz)
        throw CHError("Unable to suggest a digital configuration.\nThe " +
                      std::string(transmit ? "input" : "output") + " sample rate, " +
                      CHNumberText::Fixed(rateHz / 1e6, 6) +
                      " Msps, is below the chip's minimum of " +
                      CHNumberText::Fixed(CHAD936XLimits::kBasebandRate.low / 1e6, 6) + " Msps.");
    return {plain, std::nullopt};
}

} // namespace CHAD936XStageSearch
